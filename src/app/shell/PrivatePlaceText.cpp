#include "app/shell/PrivatePlaceText.h"

#include "view/FileErrorText.h"

#include <QCoreApplication>

QString DirectoryFaultText(const QString& path, DirectoryFault fault) {
    switch (fault) {
    case DirectoryFault::NotDirectory:
        return QCoreApplication::translate("PrivatePlaceText",
                                           "%1 はフォルダーではありません (シンボリックリンクなど)。")
            .arg(path);
    case DirectoryFault::OtherOwner:
        return QCoreApplication::translate("PrivatePlaceText", "%1 の所有者がほかのユーザーです。").arg(path);
    case DirectoryFault::OpenToOthers:
        return QCoreApplication::translate("PrivatePlaceText", "%1 にはほかのユーザーも書き込めます。")
            .arg(path);
    case DirectoryFault::None:
        break;
    }
    return {};
}

QString JournalRefusalText(const RefusedJournal& refused) {
    switch (refused.why) {
    case JournalRefusal::Unreadable:
        return SystemErrorText(refused.error);
    case JournalRefusal::SymbolicLink:
        return QCoreApplication::translate("PrivatePlaceText", "シンボリックリンクです。");
    case JournalRefusal::NotRegular:
        return QCoreApplication::translate("PrivatePlaceText", "通常のファイルではありません。");
    case JournalRefusal::OtherOwner:
        return QCoreApplication::translate("PrivatePlaceText", "所有者がほかのユーザーです。");
    case JournalRefusal::HardLinked:
        return QCoreApplication::translate("PrivatePlaceText",
                                           "ほかの名前 (ハードリンク) を持つファイルです。");
    }
    return {};
}
