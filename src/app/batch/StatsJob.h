#pragma once

class CAppSettings;
class CCommandLine;

// `vantrel --stats FILE [--range all|marks] [--format text|json] [--protocol P ...]`: prints the
// statistics of the capture FILE (or of its marked part) to stdout, with a protocol also those of its
// frames, with the line settings loaded for the time estimate and the framing, without a window. Returns
// 0, or 1 with the reason on stderr.
int RunStatsJob(const CCommandLine& commandLine, const CAppSettings& settings);
