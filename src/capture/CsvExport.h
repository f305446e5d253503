#pragma once

#include "capture/CaptureExport.h"

class CAtomicFile;

// The CSV export (RFC 4180, UTF-8, CRLF line ends): the header line
//   index,time_s,kind,direction,hex,dec,text,flag,cts,dtr,rts,dsr,dcd,idle_ms,mark
// then one line per word of `range`, every word included. kind is data, idle or other (a word with both
// kind flags is data); direction, hex, dec, text, flag and the five line levels belong to data words
// and are empty for the others; idle_ms only for idle-time words; time_s is the estimated time from the
// start of the capture with six decimals, from `options.timing`; text from `options.texts`. False when
// `tick` stopped the export.
bool WriteCsv(CAtomicFile& out, const WordStore& words, const ExportOptions& options, const ExportTick& tick);

// One text as a CSV field: quoted (with inner quotes doubled) when it holds a comma, quote or line break.
[[nodiscard]] std::string CsvField(std::string_view text);
