#pragma once

class QPrintDialog;

// Puts the program's own texts on the parts of Qt's print dialog that Qt's Japanese catalogue leaves
// in English (the page-list choice and its hint, the two-sided printing choices, the printer properties'
// advanced tab), so the dialog speaks one language.
void CompletePrintDialogTexts(QPrintDialog& dialog);
