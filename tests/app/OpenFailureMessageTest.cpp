#include "app/commands/OpenFailureMessage.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

StartFailure Opened(d2xx::Status status, provider::Cause cause = provider::Cause::None,
                    std::string text = {}) {
    return {StartFailure::Kind::OpenFailed, status, {cause, std::move(text)}};
}

// Every cause keeps the familiar first line and names itself, with what to do, on the next.
TEST(OpenFailureMessage, NamesTheCauseAndWhatToDo) {
    const DriverState vendor{true, "libftd2xx.so", {"libftd2xx.so"}, "", {}};
    const DriverState ours{true, "/usr/lib/vantrel/libvantrel-ftdi.so", {}, "", {}};
    struct Case {
        const char* name;
        DriverState driver;
        StartFailure failure;
        QStringList expected; // pieces of the second and later lines
    };
    const std::vector<Case> cases{
        {"no library at all",
         {false,
          "",
          {"libftd2xx.so", "/usr/lib/vantrel/libvantrel-ftdi.so"},
          "libftd2xx.so: cannot open shared object file\n/usr/lib/vantrel/libvantrel-ftdi.so: libftdi1.so.2: "
          "cannot open shared object file",
          {}},
         {StartFailure::Kind::DriverUnavailable, d2xx::kOk, {}},
         {"読み込めません", "libftd2xx.so: cannot open", "libftdi1.so.2", "LD_LIBRARY_PATH",
          "--driver ftdi"}},
        {"a path that is no library",
         {false, "", {"/opt/x.so"}, "/opt/x.so: invalid ELF header", {}},
         {StartFailure::Kind::DriverUnavailable, d2xx::kOk, {}},
         {"読み込めません", "/opt/x.so: invalid ELF header"}},
        {"library without the entry points",
         {true, "/opt/libother.so", {"/opt/libother.so"}, "", {"FT_Open", "FT_GetStatus"}},
         {StartFailure::Kind::DriverUnavailable, d2xx::kOk, {}},
         {"/opt/libother.so", "FT_Open, FT_GetStatus"}},
        {"vendor: no device", vendor, Opened(d2xx::kDeviceNotFound), {"見つかりません", "ケーブル"}},
        {"vendor: claimed by ftdi_sio",
         vendor,
         Opened(d2xx::kDeviceNotOpened),
         {"ftdi_sio", "rmmod ftdi_sio", "--driver ftdi", "udev", "plugdev"}},
        {"vendor: unknown status", vendor, Opened(18), {"18"}},
        {"ours: no device",
         ours,
         Opened(d2xx::kDeviceNotFound, provider::Cause::NoDevice, "no FTDI device"),
         {"見つかりません", "no FTDI device"}},
        {"ours: busy",
         ours,
         Opened(d2xx::kDeviceNotOpened, provider::Cause::Busy, "LIBUSB_ERROR_BUSY"),
         {"使用中", "LIBUSB_ERROR_BUSY"}},
        {"ours: permission",
         ours,
         Opened(d2xx::kDeviceNotOpened, provider::Cause::Permission, "/dev/bus/usb/001/004"),
         {"権限", "99-vantrel-ftdi.rules", "plugdev", "dialout", "/dev/bus/usb/001/004"}},
        {"ours: port not found",
         ours,
         Opened(d2xx::kDeviceNotFound, provider::Cause::PortNotFound, "/dev/ttyUSB9"),
         {"シリアルポート", "/dev/ttyUSB9"}},
        {"ours: settings",
         ours,
         Opened(d2xx::kInvalidParameter, provider::Cause::Settings, "no port given"),
         {"設定", "no port given"}},
    };
    for (const Case& c : cases) {
        const QString message = OpenFailureMessage(c.driver, c.failure);
        const QStringList lines = message.split(u'\n');
        ASSERT_GE(lines.size(), 2) << c.name;
        EXPECT_EQ(lines.front(), QStringLiteral("USBのオープンに失敗しました。")) << c.name;
        for (const QString& piece : c.expected) {
            EXPECT_TRUE(message.contains(piece)) << c.name << ": no \"" << piece.toStdString() << "\" in\n"
                                                 << message.toStdString();
        }
    }
}

// A tap's or a relay's failure says on its first line what failed in its own words: there is no USB
// there, nor a udev rule to install.
TEST(OpenFailureMessage, TapsAndRelaysNameWhatFailedNotUsb) {
    struct Case {
        const char* library;
        provider::Cause cause;
        QString headline;
    };
    const Case cases[] = {
        {"/usr/lib/vantrel/libvantrel-tap.so", provider::Cause::PortNotFound,
         QStringLiteral("タップのシリアルポートを開けませんでした。")},
        {"/usr/lib/vantrel/libvantrel-tap.so", provider::Cause::Permission,
         QStringLiteral("タップのシリアルポートを開けませんでした。")},
        {"libvantrel-tap.so", provider::Cause::Settings,
         QStringLiteral("タップのシリアルポートを開けませんでした。")},
        {"/usr/lib/vantrel/libvantrel-relay.so", provider::Cause::PortNotFound,
         QStringLiteral("リレーを開始できませんでした。")},
        {"/usr/lib/vantrel/libvantrel-relay.so", provider::Cause::Permission,
         QStringLiteral("リレーを開始できませんでした。")},
        {"/usr/lib/vantrel/libvantrel-boxsim.so", provider::Cause::PortNotFound,
         QStringLiteral("USBのオープンに失敗しました。")},
        {"/opt/tap/libftd2xx.so", provider::Cause::Permission,
         QStringLiteral("USBのオープンに失敗しました。")},
    };
    for (const Case& c : cases) {
        const DriverState driver{true, c.library, {c.library}, "", {}};
        const QString message =
            OpenFailureMessage(driver, Opened(d2xx::kDeviceNotOpened, c.cause, "/dev/ttyUSB3"));
        const QStringList lines = message.split(u'\n');
        EXPECT_EQ(lines.front(), c.headline) << c.library;
        EXPECT_TRUE(message.contains(QStringLiteral("/dev/ttyUSB3"))) << message.toStdString();
        const bool box = c.headline.startsWith(QStringLiteral("USB"));
        EXPECT_EQ(message.contains(QStringLiteral("udev")), box && c.cause == provider::Cause::Permission)
            << message.toStdString();
    }
}

// The hint about the system's library paths belongs only where a bare name was looked up there.
TEST(OpenFailureMessage, SystemPathsAreNamedOnlyForBareNames) {
    const StartFailure unavailable{StartFailure::Kind::DriverUnavailable, d2xx::kOk, {}};
    EXPECT_FALSE(OpenFailureMessage({false, "", {"/opt/x.so"}, "/opt/x.so: nope", {}}, unavailable)
                     .contains(QStringLiteral("LD_LIBRARY_PATH")));
    EXPECT_TRUE(OpenFailureMessage({false, "", {"libftd2xx.so"}, "libftd2xx.so: nope", {}}, unavailable)
                    .contains(QStringLiteral("LD_LIBRARY_PATH")));
}

} // namespace
