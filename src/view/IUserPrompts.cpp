#include "view/IUserPrompts.h"

#include <QCoreApplication>

bool IUserPrompts::AskMonitorWithoutJournal(const QString& reason) {
    return AskQuestion(nullptr,
                       QCoreApplication::translate(
                           "IUserPrompts", "%1\n\n受信データをファイルに記録せずにモニタを開始しますか?\n"
                                           "記録しない場合、保存するまで受信データはメモリにだけあり、"
                                           "プログラムが異常終了すると失われます。")
                           .arg(reason),
                       Stake::ReceivedWords);
}
