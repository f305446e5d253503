#pragma once

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

// Reads printed PDF files back through poppler's command-line tools.

inline QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pages of the file, or -1 when it cannot be read.
inline int PdfPageCount(const QString& pdf) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

struct PdfWord {
    QRectF box; // in points from the page's top left
    QString text;
};

inline std::vector<PdfWord> PdfWords(const QString& pdf, int page) {
    const QString html = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                  QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression kWord(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    for (auto it = kWord.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({QRectF(topLeft, bottomRight), m.captured(5)});
    }
    return words;
}

// The grid as text: row numbers stand left of the lane labels, column numbers above the first lane.
struct PrintedGrid {
    std::vector<int> rows;
    std::vector<int> columns;
    QString firstCellText; // the cell text nearest the top left of the first row
};

// The lane labels keep their inner margin on paper, so the text tool reads "TXD" apart from the first
// cell's text.
inline PrintedGrid ReadGrid(const std::vector<PdfWord>& words) {
    PrintedGrid grid;
    double labelLeft = 1e9;
    double labelRight = -1e9;
    double firstLaneTop = 1e9;
    for (const PdfWord& word : words) {
        if (word.text == QLatin1String("TXD")) {
            labelLeft = std::min(labelLeft, word.box.left());
            labelRight = std::max(labelRight, word.box.right());
            firstLaneTop = std::min(firstLaneTop, word.box.top());
        }
    }
    std::vector<std::pair<double, int>> rows;
    std::vector<std::pair<double, int>> columns;
    std::vector<const PdfWord*> cells;
    for (const PdfWord& word : words) {
        bool numeric = false;
        const int number = word.text.toInt(&numeric);
        if (numeric && word.box.right() <= labelLeft) {
            rows.emplace_back(word.box.top(), number);
        } else if (numeric && word.box.left() >= labelRight && word.box.bottom() <= firstLaneTop) {
            columns.emplace_back(word.box.left(), number);
        } else if (word.box.left() >= labelRight && word.box.top() >= firstLaneTop - 1) {
            cells.push_back(&word);
        }
    }
    const auto above = [](const PdfWord* a, const PdfWord* b) {
        return a->box.top() < b->box.top() - 1 ||
               (a->box.top() <= b->box.top() + 1 && a->box.left() < b->box.left());
    };
    if (!cells.empty()) {
        grid.firstCellText = (*std::min_element(cells.begin(), cells.end(), above))->text;
    }
    std::sort(rows.begin(), rows.end());
    std::sort(columns.begin(), columns.end());
    for (const auto& [y, number] : rows) {
        grid.rows.push_back(number);
    }
    for (const auto& [x, number] : columns) {
        grid.columns.push_back(number);
    }
    return grid;
}

// One page rasterised at `dpi` (72: one pixel per point).
inline QImage PdfPageImage(const QString& pdf, int page, int dpi, const QString& workDir) {
    const QString prefix = QDir(workDir).filePath(QStringLiteral("page"));
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
             QString::number(dpi), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

inline std::vector<int> Numbers(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}
