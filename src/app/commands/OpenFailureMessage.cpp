/*
 * Builds the text shown when monitoring cannot start: a headline for the kind of device, then the
 * cause with advice. The kind is derived from the file name of the driver library. A driver that
 * is unavailable is explained from its load state, either not loaded or lacking functions. Any
 * other failure goes by the provider's cause, and falls back to the bare D2XX status when the
 * provider names none.
 */
#include "app/commands/OpenFailureMessage.h"

#include "app/shell/TranslatedUserText.h"
#include "device/DriverPath.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

namespace {

// The box leaves the switch for the common text at the end, which also serves as the return for a
// value outside the enumeration.
[[nodiscard]] QString Headline(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::Tap:
        return QCoreApplication::translate("OpenFailureMessage",
                                           "タップのシリアルポートを開けませんでした。");
    case DeviceKind::Relay:
        return QCoreApplication::translate("OpenFailureMessage", "リレーを開始できませんでした。");
    case DeviceKind::Box:
        break;
    }
    return QCoreApplication::translate("OpenFailureMessage", "USBのオープンに失敗しました。");
}

// Shared by the two permission cases, the one told by the vendor's status and the one told by a
// provider, so both give the same steps.
[[nodiscard]] QString UdevHint() {
    return QCoreApplication::translate(
        "OpenFailureMessage",
        "一般ユーザーで開くには、udev ルール 99-vantrel-ftdi.rules を /etc/udev/rules.d/ に置き、"
        "plugdev グループに入ってから装置を挿し直してください（README「モニタ装置の接続」）。");
}

[[nodiscard]] QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Adds the library's own words in brackets on a second line, or returns the line alone when there
// are none. Both arguments are filled in by one call, so a percent sign with a digit inside the
// first text is not taken for a placeholder.
[[nodiscard]] QString WithDetail(const QString& line, const std::string& detail) {
    return detail.empty() ? line
                          : QCoreApplication::translate("OpenFailureMessage", "%1\n（%2）")
                                .arg(line, TranslatedUserText(detail));
}

[[nodiscard]] QString NotLoaded(const DriverState& driver) {
    QStringList lines;
    // Each line of the load error is translated on its own, then the lines are joined again with
    // the same breaks.
    for (const QString& line : FromUtf8(driver.loadError).split(u'\n')) {
        lines.append(TranslatedUserText(line.toStdString()));
    }
    QString text =
        QCoreApplication::translate("OpenFailureMessage", "ドライバのライブラリを読み込めません。\n") +
        lines.join(u'\n');
    // The loader searches the system's paths only for a name without a slash: "libftd2xx.so"
    // brings the hint below, "/opt/libftd2xx.so" does not. One such name among those tried is
    // enough.
    const bool bareName = std::any_of(driver.tried.begin(), driver.tried.end(), [](const std::string& path) {
        return path.find('/') == std::string::npos;
    });
    if (bareName) {
        text += QCoreApplication::translate(
            "OpenFailureMessage",
            "\nファイル名だけのライブラリは、システムのライブラリパス（LD_LIBRARY_PATH、"
            "/etc/ld.so.conf に挙げたディレクトリ、/usr/lib など）で探しました。");
    }
    return text + QCoreApplication::translate(
                      "OpenFailureMessage",
                      "\nFTDI の D2XX ライブラリ libftd2xx.so を入れて ldconfig を実行するか、"
                      "libftdi1 を入れて --driver ftdi で起動してください。");
}

// For a library that did load but lacks some of the D2XX functions; all the missing names are
// listed in one message.
[[nodiscard]] QString MissingEntries(const DriverState& driver) {
    QStringList names;
    for (const std::string& name : driver.missing) {
        names.append(FromUtf8(name));
    }
    return QCoreApplication::translate("OpenFailureMessage",
                                       "ライブラリ %1 には D2XX の関数 %2 がありません。\n"
                                       "--driver には D2XX のライブラリを指定してください。")
        .arg(FromUtf8(driver.path), names.join(QStringLiteral(", ")));
}

// The vendor's library tells only its status code.
[[nodiscard]] QString FromStatus(d2xx::Status status) {
    switch (status) {
    case d2xx::kDeviceNotFound:
        return QCoreApplication::translate(
            "OpenFailureMessage",
            "USB 機器が見つかりません。モニタ装置の USB ケーブルと電源を確認してください。");
    // This status does not tell a device in use from a lack of rights, so the text names both and
    // ends with the udev steps.
    case d2xx::kDeviceNotOpened:
        return QCoreApplication::translate(
                   "OpenFailureMessage",
                   "USB 機器はありますが開けません。カーネルの ftdi_sio ドライバか他のプログラムが"
                   "使用中か、開く権限がありません。\n"
                   "sudo rmmod ftdi_sio で ftdi_sio を外すか、--driver ftdi で起動してください"
                   "（ほかの FTDI のシリアル変換器はそのまま使えます）。\n") +
               UdevHint();
    case d2xx::kIoError:
        return QCoreApplication::translate("OpenFailureMessage",
                                           "USB 機器との通信に失敗しました。ケーブルを挿し直してください。");
    // A status without its own text is shown as its number, so that it can still be looked up.
    default:
        return QCoreApplication::translate("OpenFailureMessage", "ドライバがエラー %1 を返しました。")
            .arg(status);
    }
}

// Prefers the provider's cause, which is finer than a status code: busy and permission are
// separate here, while FromStatus has one text for both. The provider's text is added as detail
// wherever a cause is given.
[[nodiscard]] QString FromProvider(const provider::Error& error, d2xx::Status status, DeviceKind kind) {
    switch (error.cause) {
    case provider::Cause::NoDevice:
        return WithDetail(
            QCoreApplication::translate(
                "OpenFailureMessage",
                "USB 機器が見つかりません。モニタ装置の USB ケーブルと電源を確認してください。"),
            error.text);
    case provider::Cause::Busy:
        return WithDetail(QCoreApplication::translate(
                              "OpenFailureMessage",
                              "機器は使用中です。ほかにこの機器を開いているプログラムを終了してください。"),
                          error.text);
    case provider::Cause::Permission:
        // The udev rule is for the box's USB chip only.
        return WithDetail(
            QCoreApplication::translate("OpenFailureMessage", "機器を開く権限がありません。") +
                (kind == DeviceKind::Box ? u'\n' + UdevHint() : QString()) +
                QCoreApplication::translate("OpenFailureMessage",
                                            "\nシリアルポート（--driver tap、relay）は dialout グループの"
                                            "ユーザーが開けます（sudo usermod -aG dialout $USER の後、"
                                            "ログインし直してください）。"),
            error.text);
    case provider::Cause::PortNotFound:
        return WithDetail(QCoreApplication::translate(
                              "OpenFailureMessage",
                              "シリアルポートが見つかりません。ポートの名前と接続を確認してください。"),
                          error.text);
    case provider::Cause::Io:
        return WithDetail(
            QCoreApplication::translate("OpenFailureMessage",
                                        "機器との通信に失敗しました。ケーブルを挿し直してください。"),
            error.text);
    case provider::Cause::Settings:
        return WithDetail(QCoreApplication::translate(
                              "OpenFailureMessage",
                              "ドライバの設定が正しくありません。vantrel --help を参照してください。"),
                          error.text);
    case provider::Cause::Other:
        return WithDetail(
            QCoreApplication::translate("OpenFailureMessage", "ドライバがエラー %1 を返しました。")
                .arg(status),
            error.text);
    // No cause from the provider, as with a library that reports only a status, leads to the
    // status texts.
    case provider::Cause::None:
        break;
    }
    return FromStatus(status);
}

} // namespace

DeviceKind DeviceKindOf(const std::string& libraryPath) {
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole string is the
    // name; "/usr/lib/a.so" gives "a.so".
    const std::string name = libraryPath.substr(libraryPath.find_last_of('/') + 1);
    const auto isProvider = [&name](const char* provider) {
        const char* library = ProviderLibrary(provider);
        // The null test comes first because comparing a std::string with a null pointer is
        // undefined.
        return library != nullptr && name == library;
    };
    if (isProvider("tap")) {
        return DeviceKind::Tap;
    }
    // Whatever is neither tap nor relay counts as the box, including a library given by its own
    // path.
    return isProvider("relay") ? DeviceKind::Relay : DeviceKind::Box;
}

QString OpenFailureMessage(const DriverState& driver, const StartFailure& failure) {
    QString cause;
    if (failure.kind == StartFailure::Kind::DriverUnavailable) {
        // An unavailable driver that is loaded can only be short of functions, so the two texts
        // never appear together.
        cause = driver.loaded ? MissingEntries(driver) : NotLoaded(driver);
    } else {
        cause = FromProvider(failure.error, failure.status, DeviceKindOf(driver.path));
    }
    return Headline(DeviceKindOf(driver.path)) + u'\n' + cause;
}
