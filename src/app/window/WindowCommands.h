#pragma once

class CCommandTable;
class CMainFrame;
class CPrintCommands;

// Binds the commands that act on the main window: About, Exit, and printing with the window as the
// dialogs' parent.
void BindWindowCommands(CCommandTable& table, CMainFrame& frame, CPrintCommands& print);
