#pragma once

class CCommandLine;

// `vantrel --export csv|text|pcap OUT FILE [--range all|marks]`: exports the capture FILE to OUT with the
// stored settings (display code, columns, idle times, lanes, line settings), without a window and
// without a display. Returns 0, or 1 with the reason on stderr.
int RunExportJob(const CCommandLine& commandLine);
