#include "view/FileErrorText.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

namespace {

// Why a file is not written: what it is, which a write would remove or wait on.
QString WriteRefusalText(RefusedFile refused) {
    switch (refused) {
    case RefusedFile::Device:
        return QCoreApplication::translate(
            "FileErrorText", "デバイスファイルには書き込めません。ファイル名を指定してください。");
    case RefusedFile::Pipe:
        return QCoreApplication::translate(
            "FileErrorText", "名前付きパイプ(FIFO)には書き込めません。ファイル名を指定してください。");
    case RefusedFile::Socket:
        return QCoreApplication::translate("FileErrorText",
                                           "ソケットには書き込めません。ファイル名を指定してください。");
    case RefusedFile::ForeignLink:
        return QCoreApplication::translate(
            "FileErrorText", "誰でも書き込めるフォルダーにある他のユーザーのシンボリックリンクです。"
                             "安全のため、リンク先には書き込みません。");
    case RefusedFile::None:
        break;
    }
    return {};
}

} // namespace

QString FileErrorText(const FileResult& result) {
    if (result.writing && result.refused != RefusedFile::None) {
        return WriteRefusalText(result.refused);
    }
    switch (result.refused) {
    case RefusedFile::Device:
        return QCoreApplication::translate("FileErrorText",
                                           "デバイスファイルはキャプチャファイルとして開けません。");
    case RefusedFile::Pipe:
        return QCoreApplication::translate("FileErrorText",
                                           "名前付きパイプ(FIFO)はキャプチャファイルとして開けません。");
    case RefusedFile::Socket:
        return QCoreApplication::translate("FileErrorText", "ソケットはキャプチャファイルとして開けません。");
    case RefusedFile::ForeignLink:
        return WriteRefusalText(result.refused);
    case RefusedFile::None:
        break;
    }
    if (result.shortened) {
        return QCoreApplication::translate(
            "FileErrorText", "キャプチャの読み出し元のファイルが他のプログラムによって短くされました。");
    }
    return result.ok ? QString() : SystemErrorText(result.error);
}

QString SystemErrorText(int error) {
    switch (error) {
    case ENOENT:
        return QCoreApplication::translate("FileErrorText", "ファイルまたはフォルダーが見つかりません。");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("FileErrorText", "アクセスする権限がありません。");
    case ENOSPC:
        return QCoreApplication::translate("FileErrorText", "ディスクの空き容量が足りません。");
    case EDQUOT:
        return QCoreApplication::translate("FileErrorText",
                                           "ディスクの使用量が上限 (クォータ) に達しています。");
    case EFBIG:
        return QCoreApplication::translate("FileErrorText", "ファイルが大きすぎます。");
    case EISDIR:
        return QCoreApplication::translate("FileErrorText", "フォルダーです。ファイルを指定してください。");
    case ENOTDIR:
        return QCoreApplication::translate("FileErrorText", "パスの途中にフォルダーでないものがあります。");
    case ENAMETOOLONG:
        return QCoreApplication::translate("FileErrorText", "ファイル名が長すぎます。");
    case ELOOP:
        return QCoreApplication::translate("FileErrorText",
                                           "シンボリックリンクがループしているか、多すぎます。");
    case EROFS:
        return QCoreApplication::translate("FileErrorText",
                                           "読み取り専用のファイルシステムには書き込めません。");
    case ENOMEM:
        return QCoreApplication::translate("FileErrorText", "メモリが足りません。");
    case EIO:
        return QCoreApplication::translate("FileErrorText", "ディスクの読み書きでエラーが起きました。");
    case EMFILE:
    case ENFILE:
        return QCoreApplication::translate("FileErrorText", "開いているファイルが多すぎます。");
    case EBUSY:
    case ETXTBSY:
        return QCoreApplication::translate("FileErrorText", "ファイルは使用中です。");
    case ENXIO:
    case ENODEV:
        return QCoreApplication::translate("FileErrorText", "デバイスがありません。");
    case ECANCELED:
        return QCoreApplication::translate("FileErrorText", "取り消されました。");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}
