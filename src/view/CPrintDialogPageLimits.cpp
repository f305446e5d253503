#include "view/CPrintDialogPageLimits.h"

#include "view/CViewPrinter.h"

#include <QChildEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <climits>

namespace {

// Marks a properties dialog whose acceptance is already followed.
constexpr const char* kFollowed = "vantrel-page-limits";

template <typename Widget> Widget* Field(const QObject& parent, const char* name) {
    return parent.findChild<Widget*>(QString::fromLatin1(name));
}

} // namespace

CPrintDialogPageLimits::CPrintDialogPageLimits(QPrintDialog& dialog, const CViewPrinter& printer)
    : m_dialog(dialog), m_printer(printer) {
    // The dialog hands a newly picked printer to the QPrinter at once; paper and orientation wait in the
    // properties dialog, which is made when first opened.
    if (auto* printers = Field<QComboBox>(dialog, "printers")) {
        connect(printers, &QComboBox::currentIndexChanged, this,
                [this] { Update(m_dialog.printer()->pageLayout()); });
    }
    dialog.installEventFilter(this);
}

bool CPrintDialogPageLimits::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_dialog && event->type() == QEvent::ChildPolished) {
        auto* properties = qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child());
        if (properties != nullptr && !properties->property(kFollowed).toBool()) {
            properties->setProperty(kFollowed, true);
            connect(properties, &QDialog::accepted, this,
                    [this, properties] { Update(PendingLayout(*properties)); });
        }
    }
    return QObject::eventFilter(watched, event);
}

QPageLayout CPrintDialogPageLimits::PendingLayout(const QDialog& properties) const {
    QPageLayout layout = m_dialog.printer()->pageLayout();
    QPageLayout::Unit unit = layout.units();
    if (auto* units = Field<QComboBox>(properties, "unitCombo");
        units != nullptr && units->currentData().isValid()) {
        unit = units->currentData().value<QPageLayout::Unit>();
    }
    if (auto* sizes = Field<QComboBox>(properties, "pageSizeCombo")) {
        const QPageSize size = sizes->currentData().value<QPageSize>();
        auto* width = Field<QDoubleSpinBox>(properties, "pageWidth");
        auto* height = Field<QDoubleSpinBox>(properties, "pageHeight");
        if (size.isValid()) {
            layout.setPageSize(size);
        } else if (width != nullptr && height != nullptr && width->value() > 0 && height->value() > 0) {
            layout.setPageSize(QPageSize(QSizeF(width->value(), height->value()),
                                         static_cast<QPageSize::Unit>(unit), QString(),
                                         QPageSize::ExactMatch));
        }
    }
    const auto checked = [&](const char* name) {
        const auto* button = Field<QRadioButton>(properties, name);
        return button != nullptr && button->isChecked();
    };
    if (checked("landscape") || checked("reverseLandscape")) {
        layout.setOrientation(QPageLayout::Landscape);
    } else if (checked("portrait") || checked("reversePortrait")) {
        layout.setOrientation(QPageLayout::Portrait);
    }
    auto* left = Field<QDoubleSpinBox>(properties, "leftMargin");
    auto* top = Field<QDoubleSpinBox>(properties, "topMargin");
    auto* right = Field<QDoubleSpinBox>(properties, "rightMargin");
    auto* bottom = Field<QDoubleSpinBox>(properties, "bottomMargin");
    if (left != nullptr && top != nullptr && right != nullptr && bottom != nullptr) {
        layout.setUnits(unit);
        layout.setMargins(QMarginsF(left->value(), top->value(), right->value(), bottom->value()));
    }
    return layout;
}

void CPrintDialogPageLimits::Update(const QPageLayout& layout) {
    QPrinter* printer = m_dialog.printer();
    const QSize pageSize = layout.paintRectPixels(printer->resolution()).size();
    const int pages =
        static_cast<int>(std::min<std::int64_t>(m_printer.Layout(printer, pageSize).pageCount, INT_MAX));
    m_dialog.setMinMax(1, pages);
    for (const char* name : {"from", "to"}) {
        if (auto* field = Field<QSpinBox>(m_dialog, name)) {
            field->setMaximum(pages);
        }
    }
}
