#include "navigation/CDialogTriggers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDialogTriggers::CDialogTriggers(TriggerSet& triggers, QWidget* parent)
    : QDialog(parent), m_triggers(triggers), m_rules(triggers.rules) {
    setWindowTitle(tr("トリガー"));
    auto* layout = new QVBoxLayout(this);
    auto* help = new QLabel(
        tr("条件: on=hex:0D0A、text:OK、parity、framing、break、edge:cts[:rise|fall]、pause:MS、"
           "silence:S、frame-error、exception、slow:MS\n"
           "側: side=txd|rxd|any    動作: action=mark (マーク) か action=stop,after=N (N ワード後に停止)\n"
           "ヒットしたワードにはマークが付きます。F6 で次のマークに移ります。"),
        this);
    help->setWordWrap(true);
    layout->addWidget(help);
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(QStringLiteral("on=hex:0D0A,side=rxd,action=stop,after=1000"));
    row->addWidget(m_edit, 1);
    auto* add = new QPushButton(tr("追加"), this);
    auto* remove = new QPushButton(tr("削除"), this);
    add->setAutoDefault(false);
    remove->setAutoDefault(false);
    row->addWidget(add);
    row->addWidget(remove);
    layout->addLayout(row);
    auto* form = new QFormLayout;
    m_protocol = new QComboBox(this);
    m_protocol->addItem(tr("なし"));
    for (const FrameProtocolInfo& info : kFrameProtocols) {
        m_protocol->addItem(QString::fromLatin1(info.name));
        if (triggers.protocol == info.protocol) {
            m_protocol->setCurrentIndex(m_protocol->count() - 1);
        }
    }
    form->addRow(tr("フレームの区切り方:"), m_protocol);
    layout->addLayout(form);
    m_problem = new QLabel(this);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->setWordWrap(true);
    layout->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("キャンセル"));
    // Enter in the edit box adds its rule; it must not also close the dialog through its default button.
    m_edit->installEventFilter(this);
    layout->addWidget(buttons);
    connect(add, &QPushButton::clicked, this, [this] { AddRule(); });
    connect(remove, &QPushButton::clicked, this, &CDialogTriggers::RemoveRule);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogTriggers::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogTriggers::reject);
    resize(560, 380);
    Refill();
}

bool CDialogTriggers::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AddRule();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDialogTriggers::Refill() {
    m_list->clear();
    for (const TriggerRule& rule : m_rules) {
        m_list->addItem(QString::fromStdString(FormatTriggerRule(rule)));
    }
}

void CDialogTriggers::Refuse(const QString& reason) {
    m_problem->setText(reason);
}

QString CDialogTriggers::Problem() const {
    return m_problem->text();
}

bool CDialogTriggers::AddRule() {
    TriggerRule rule;
    const bool english = tr("ja") == QLatin1String("en");
    if (const auto error = ParseTriggerRule(m_edit->text().trimmed().toStdString(), rule)) {
        Refuse(QString::fromStdString(error->Message(english)));
        return false;
    }
    if (rule.action == TriggerAction::Snapshot) {
        Refuse(tr("スナップショットは vantrel --record だけで使えます。"));
        return false;
    }
    m_rules.push_back(rule);
    m_edit->clear();
    Refuse({});
    Refill();
    m_list->setCurrentRow(m_list->count() - 1);
    return true;
}

void CDialogTriggers::RemoveRule() {
    const int row = m_list->currentRow();
    if (row >= 0 && row < static_cast<int>(m_rules.size())) {
        m_rules.erase(m_rules.begin() + row);
        Refill();
    }
}

void CDialogTriggers::accept() {
    const int index = m_protocol->currentIndex();
    std::optional<FrameProtocol> protocol;
    if (index > 0) {
        protocol = kFrameProtocols[static_cast<std::size_t>(index - 1)].protocol;
    }
    for (const TriggerRule& rule : m_rules) {
        const QString text = QString::fromStdString(FormatTriggerRule(rule));
        if (rule.NeedsFraming() && !protocol) {
            Refuse(tr("%1 にはフレームの区切り方が必要です。").arg(text));
            return;
        }
        if (rule.NeedsModbus() && !IsModbus(*protocol)) {
            Refuse(tr("%1 には modbus-rtu か modbus-ascii が必要です。").arg(text));
            return;
        }
    }
    m_triggers.rules = m_rules;
    m_triggers.protocol = protocol;
    QDialog::accept();
}
