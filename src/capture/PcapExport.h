#pragma once

#include "capture/CaptureExport.h"
#include "capture/PcapWriter.h"

class CAtomicFile;

// The pcap export, link type LINKTYPE_RTAC_SERIAL (250), which Wireshark decodes as "RTAC Serial". One
// packet per run of consecutive data words of one direction with the same flags and line levels, broken
// at every word that is not a data word and after kPcapMaxPayload bytes. Each packet is the 12-byte
// serial header, then the run's bytes:
// - the run's first estimated time as seconds and microseconds (big-endian 32-bit each), counted from
//   1970-01-01 00:00:00 UTC as the start of the capture (the record header carries the same time);
// - the event type DATA_TX_START (1) for TXD or DATA_RX_START (2) for RXD;
// - the control lines CTS 0x01, DCD ("CDC") 0x02, DSR 0x04, RTS ("RTX") 0x08, DTR 0x10;
// - two zero bytes of footer.
// A run whose bytes carry the parity (framing) error flag follows a packet without payload whose event
// type is PARITY_ERROR (8) (FRAMING_ERROR (7)), with the run's time and lines. Writes `options.range`, its
// times estimated with `options.timing`. False when `tick` stopped.
bool WritePcap(CAtomicFile& out, const WordStore& words, const ExportOptions& options,
               const ExportTick& tick);

inline constexpr std::size_t kPcapMaxPayload = 4096;
