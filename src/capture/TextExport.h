#pragma once

#include "capture/CaptureExport.h"

class CAtomicFile;

// The text export: the display rows that hold words of `options.range`, laid out by `options.layout` in
// the cell texts `options.texts` and written by
// CTextGrid under a line of column numbers; words of those rows outside the range leave their cells
// empty. Reads the words a few times over; a large export is formatted on up to `options.threads`
// threads (0: as many as help), holding a few blocks of rows in memory. False when `tick` stopped the
// export.
bool WriteText(CAtomicFile& out, const WordStore& words, const ExportOptions& options,
               const ExportTick& tick);

// Display row `row` of the words `rowWords` as the text export writes it, without column numbers and in
// widths that fit this row alone.
[[nodiscard]] std::string RowText(const WordStore& words, const TextLayout& layout, const CellTexts& texts,
                                  std::int64_t row, ExportRange rowWords);

// The words `range` as the text export writes them: the line of column numbers, then the display rows
// that hold them, the cells of those rows outside the range left empty. The first of those rows is
// `firstRow` and begins at raw index `rowBegin`. Holds the whole text: for a selection, not a capture.
[[nodiscard]] std::string RangeText(const WordStore& words, const TextLayout& layout, const CellTexts& texts,
                                    std::int64_t firstRow, std::uint64_t rowBegin, ExportRange range);

// The data bytes of the words `range` in arrival order, both directions, as two hexadecimal digits each
// separated by blanks ("0D 0A 41"); other words give nothing. `bytes` (if given) gets their number.
[[nodiscard]] std::string HexBytesText(const WordStore& words, ExportRange range,
                                       std::uint64_t* bytes = nullptr);
