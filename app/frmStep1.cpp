#include "frmStep1.h"

#include "WindowServices.h"
#include "registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

frmStep1::frmStep1(WindowServices& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
    // Placeholder controls; the window's layout is built here.
    cmdAdd = new QPushButton(tr("Select PDF File..."), this);
    CmdProcess = new QPushButton(tr("E&xtract Pages"), this);
    lv = new QTreeWidget(this);
    connect(cmdAdd, &QPushButton::clicked, this, &frmStep1::cmdAdd_Click);
    connect(CmdProcess, &QPushButton::clicked, this, &frmStep1::CmdProcess_Click);
    setupPreviewSignals();
    updateActions();
}

frmStep1::~frmStep1() = default;

bool frmStep1::Yield() {
    if (onYield)
        onYield();
    if (!m_closing)
        QCoreApplication::processEvents();
    return !m_closing;
}

void frmStep1::updateActions() {
    cmdAdd->setEnabled(!m_running);
    CmdProcess->setEnabled(m_documentReady && !m_filling && !m_running);
}

bool frmStep1::FileExist(const QString& sTestFile) const { return registry::FileExist(sTestFile); }

void frmStep1::BandListRows(QTreeWidget*, quint32, quint32) {}
void frmStep1::OptExtractAll_Click() {}
void frmStep1::OptExtractSelected_Click() {}
void frmStep1::CmdHelp_Click() {}
void frmStep1::cmdEnd_Click() {}

void frmStep1::closeEvent(QCloseEvent* event) {
    m_closing = true;
    event->accept();
}

void frmStep1::dragEnterEvent(QDragEnterEvent*) {}
void frmStep1::dropEvent(QDropEvent*) {}
bool frmStep1::eventFilter(QObject* watched, QEvent* event) {
    return QWidget::eventFilter(watched, event);
}

bool frmStep1::ensureEngine(QString*) { return false; }
