#pragma once

class CAppSettings;
class CCommandLine;

// `vantrel --record OUT ...`: records from the driver of the command line with the stored line settings
// (or those given) into OUT, its ring of files or standard output, with the command line's triggers,
// without a window and without a display. Words are on the disk within a second; SIGINT, SIGTERM and
// SIGHUP end it with whole files; a status line goes to stderr once a second. Returns 0, or 1 with the
// reason on stderr (the files written before stay whole).
int RunRecordJob(const CCommandLine& commandLine, const CAppSettings& settings);
