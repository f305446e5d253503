#pragma once

class CAppSettings;
class CCommandLine;

// `vantrel --export FORMAT OUT FILE [--range all|marks] [--protocol ...]`: exports the capture FILE to OUT
// with the loaded settings (display code, columns, idle times, lanes, line settings) and the framing of
// the command line, without a window and without a display; the settings are never saved. Returns 0, or 1
// with the reason on stderr.
int RunExportJob(const CCommandLine& commandLine, const CAppSettings& settings);
