#pragma once

// The formats a capture can be exported in; each has its row in the table of ExportFormats.h.
enum class ExportFormat { Csv, Text, Pcap };
