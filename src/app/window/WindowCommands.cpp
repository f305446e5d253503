/*
 * Binds command ids to lambdas that hold the frame and the print handler by reference, so both
 * must outlive any call made through the table.
 */
#include "app/window/WindowCommands.h"

#include "app/commands/CCommandTable.h"
#include "app/window/CAboutDlg.h"
#include "app/window/CMainFrame.h"
#include "command/CommandIds.h"
#include "view/CPrintCommands.h"

void BindWindowCommands(CCommandTable& table, CMainFrame& frame, CPrintCommands& print) {
    table.Bind(ID_APP_ABOUT, [&frame] {
        CAboutDlg dialog(&frame);
        // exec returns only once the dialog is closed, so it can live on the stack.
        dialog.exec();
    });
    table.Bind(ID_APP_EXIT, [&frame] { frame.close(); });
    table.Bind(ID_FILE_PRINT, [&frame, &print] { print.OnFilePrint(&frame); });
    table.Bind(ID_FILE_PRINT_PREVIEW, [&frame, &print] { print.OnFilePrintPreview(&frame); });
    table.Bind(ID_FILE_PRINT_SETUP, [&frame, &print] { print.OnFilePrintSetup(&frame); });
}
