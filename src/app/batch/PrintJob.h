#pragma once

class CAppSettings;
class CCommandLine;

// `vantrel --print FILE` and `--print-to-pdf OUT.pdf FILE [--pages N|FROM-TO]`: prints the capture FILE
// with the loaded settings, without a window (the settings are never saved). Returns the exit code;
// failures are reported on stderr.
int RunPrintJob(const CCommandLine& commandLine, const CAppSettings& settings);
