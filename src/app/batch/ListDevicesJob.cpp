/*
 * Asks one or more drivers for their boxes and prints a tab-separated table. Each driver goes
 * through loading, configuring and listing; a failure at any of these steps is reported on stderr
 * and the loop moves on to the next driver. The table goes to stdout alone, so a script can read
 * it without the messages.
 */
#include "app/batch/ListDevicesJob.h"

#include "app/shell/CCommandLine.h"
#include "app/shell/TranslatedUserText.h"
#include "device/BoxList.h"
#include "device/CDriverBinding.h"
#include "device/DriverPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

struct DriverToAsk {
    QString name;     // as the user gives it to --driver
    std::string path; // the library
};

void Line(std::FILE* stream, const QString& text) {
    std::fputs(qPrintable(text + u'\n'), stream);
}

} // namespace

int RunListDevicesJob(const CCommandLine& commandLine) {
    const QString programDir = QCoreApplication::applicationDirPath();
    const std::string libDir =
        QDir::cleanPath(programDir + QStringLiteral("/" VANTREL_LIBDIR_FROM_BINDIR)).toStdString();
    std::vector<DriverToAsk> drivers;
    // Without --driver two are asked: D2XX by its default library name, and ftdi by a path
    // resolved from the program and library directories. A driver named by the user is resolved
    // the same way as ftdi and asked alone.
    if (commandLine.Driver().isEmpty()) {
        drivers.push_back({QStringLiteral("d2xx"), kDefaultDriverLibrary});
        drivers.push_back(
            {QStringLiteral("ftdi"), ResolveDriverPath("ftdi", programDir.toStdString(), libDir)});
    } else {
        drivers.push_back({commandLine.Driver(), ResolveDriverPath(commandLine.Driver().toStdString(),
                                                                   programDir.toStdString(), libDir)});
    }
    bool listed = false;
    bool header = false;
    for (const DriverToAsk& driver : drivers) {
        // A fresh binding for each driver, so that no library or error carries over from the one
        // before.
        CDriverBinding binding;
        if (!binding.LoadDriver(driver.path)) {
            Line(stderr,
                 QStringLiteral("vantrel: %1: %2").arg(driver.name, TranslatedUserText(binding.LastError())));
            continue;
        }
        // The provider settings are applied before listing, and to each driver asked; one that
        // rejects them is not listed.
        if (const provider::Error error = binding.Configure(commandLine.ProviderSettings().toStdString());
            error.cause != provider::Cause::None) {
            Line(stderr, QStringLiteral("vantrel: %1: %2").arg(driver.name, TranslatedUserText(error.text)));
            continue;
        }
        std::vector<BoxInfo> boxes;
        d2xx::Status status = d2xx::kOk;
        // The status tells a driver that has no listing at all from one whose listing failed,
        // which is shown with its error number.
        if (!ListBoxes(binding, boxes, &status)) {
            Line(stderr,
                 QStringLiteral("vantrel: %1: %2")
                     .arg(driver.name,
                          status == d2xx::kNotSupported
                              ? QCoreApplication::translate(
                                    "ListDevicesJob",
                                    "このドライバは装置の一覧を出せません（開けるのは最初の装置だけです）。")
                              : QCoreApplication::translate("ListDevicesJob",
                                                            "装置の一覧を得られません（エラー %1）。")
                                    .arg(status)));
            continue;
        }
        // Set even when no box was found: an empty list is a success, giving the header alone and
        // exit status 0.
        listed = true;
        // Printed before the first driver that can list, so it appears once however many follow
        // and not at all when none can.
        if (!header) {
            Line(stdout,
                 QCoreApplication::translate("ListDevicesJob", "番号\tドライバ\tシリアル番号\t状態\t説明"));
            header = true;
        }
        // The index starts at 0 again for each driver, so it identifies a box only together with
        // the driver column.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const BoxInfo& box = boxes[i];
            Line(stdout, QStringLiteral("%1\t%2\t%3\t%4\t%5")
                             .arg(i)
                             .arg(driver.name, QString::fromStdString(box.serial),
                                  box.busy ? QCoreApplication::translate("ListDevicesJob", "使用中")
                                           : QCoreApplication::translate("ListDevicesJob", "空き"),
                                  QString::fromStdString(box.description)));
        }
    }
    return listed ? 0 : 1;
}
