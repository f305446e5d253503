#pragma once

// The formats a capture can be exported in; each has its row in the table of ExportFormats.h.
enum class ExportFormat { Csv, Text, Pcap, Frames };

// Whether a format can be written frame by frame (ExportOptions::frames): never, as the user chooses
// (pcap: a packet per frame instead of one per run of bytes), or only so (the frames CSV).
enum class ExportFraming { None, Optional, Required };
