#pragma once

class CCommandLine;

// --list-devices: every box the driver of --driver reaches (without it: FTDI's D2XX library from the
// system's paths and our libftdi provider), one line each on stdout with its index for --device, the
// driver, the serial number, whether it is busy, and its description. Drivers that cannot be asked are
// named on stderr. Returns the exit status: 0 when some driver could list, else 1.
int RunListDevicesJob(const CCommandLine& commandLine);
