#pragma once

#include "capture/CViewSetting.h"
#include "capture/CaptureWord.h"
#include "view/DisplayCode.h"

#include <QObject>

class CVantrelDoc;

// The display options of the view settings and the commands that change them: the display code, the
// on/off toggles, the settings dialog's changes. Each change is announced by `changed`; the views
// measure, lay out and repaint from it. Toggling idle times lays the capture's rows out again first.
// The document's modified flag is left alone.
class CDisplayOptions : public QObject {
    Q_OBJECT

public:
    // Both must outlive the options.
    CDisplayOptions(CViewSetting& setting, CVantrelDoc& doc, QObject* parent = nullptr);

    [[nodiscard]] const CViewSetting& Setting() const { return m_setting; }
    // The record itself, for the settings dialog; Apply announces what it changed.
    [[nodiscard]] CViewSetting& Record() { return m_setting; }

    void SetViewText(DisplayCode code);
    void ToggleIdleTime();
    void ToggleLineStatus();
    void ToggleLine(ControlLine line);
    void ToggleNewScroll();
    void ToggleOverview();
    // After the record was changed in place (the settings dialog accepted): rows laid out again.
    void Apply();

signals:
    void changed();

private:
    void Toggle(std::int32_t& flag);

    CViewSetting& m_setting;
    CVantrelDoc& m_doc;
};
