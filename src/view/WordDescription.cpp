#include "view/WordDescription.h"

#include "capture/ControlLines.h"
#include "capture/TimeText.h"

#include <QCoreApplication>
#include <QStringList>

QString DescribeWord(CaptureWord word, std::uint64_t rawIndex, std::uint64_t rawCount,
                     std::uint64_t microseconds, const QString& cellText) {
    QStringList parts;
    parts << QCoreApplication::translate("WordDescription", "ワード %1 / %2").arg(rawIndex).arg(rawCount);
    if (IsDataWord(word)) {
        const unsigned b = DataByte(word);
        parts << QCoreApplication::translate("WordDescription", "データ %1")
                     .arg(IsTxd(word) ? QStringLiteral("TXD") : QStringLiteral("RXD"));
        parts << QCoreApplication::translate("WordDescription", "0x%1 = %2 = %3 「%4」")
                     .arg(QString::number(b, 16).toUpper().rightJustified(2, u'0'))
                     .arg(b)
                     .arg(b, 8, 2, QLatin1Char('0'))
                     .arg(cellText);
        if (const char* flag = FlagLetter(word)) {
            parts << QCoreApplication::translate("WordDescription", "フラグ %1").arg(QLatin1String(flag));
        }
        parts << QStringLiteral("CTS=%1 DTR=%2 RTX=%3 DSR=%4 CDC=%5")
                     .arg(LineState(word, ControlLine::Cts))
                     .arg(LineState(word, ControlLine::Dtr))
                     .arg(LineState(word, ControlLine::Rtx))
                     .arg(LineState(word, ControlLine::Dsr))
                     .arg(LineState(word, ControlLine::Cdc));
    } else if (IsIdleWord(word)) {
        parts << QCoreApplication::translate("WordDescription", "アイドル時間 %1")
                     .arg(QString::fromStdString(IdleTimeFull(IdleMilliseconds(word))));
    } else {
        parts << QCoreApplication::translate("WordDescription", "種別なし 0x%1")
                     .arg(word, 8, 16, QLatin1Char('0'));
    }
    parts << QCoreApplication::translate("WordDescription", "≈%1 秒")
                 .arg(QString::fromStdString(SecondsText(microseconds)));
    if (IsMarked(word)) {
        parts << QCoreApplication::translate("WordDescription", "マーク");
    }
    return parts.join(QStringLiteral("  "));
}
