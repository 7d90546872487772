/*
 * Shows the records a filter matches in a dialog around a TNLSQVisualizator. The visualizator is
 * set to TesterColumns and the filter and starts its request during construction.
 */
#include "TFilterTestDlg.h"

#include "TNLSQVisualizator.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QVBoxLayout>

TFilterTestDlg::TFilterTestDlg(TNLServerCoonnectionManager &Manager, const QString &Filter, QWidget *Parent)
    : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Запрос к базе данных NodeLedger"));
    resize(900, 500);
    auto *layout = new QVBoxLayout(this);
    FView = new TNLSQVisualizator(Manager, this);
    FView->SetColumns(TesterColumns());
    FView->SetFilter(Filter);
    layout->addWidget(FView, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Connected before DoRequest so even an immediate reply is caught. Plain text keeps the
    // server's message from being read as markup.
    connect(FView, &TNLSQVisualizator::DlListComplite, this, [this] {
        if (!FView->Failed() || !ShowErrors)
            return;
        QMessageBox box(QMessageBox::Critical, windowTitle(), FView->ErrorText(), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    FView->DoRequest();
}

QStringList TFilterTestDlg::TesterColumns()
{
    // These fields are asked for and shown first; any further fields the server sends come after
    // them.
    return {"plSity", "plCompany", "plFilial", "plCab", "cOtd", "cTitle", "nHost", "nDomain", "nIP"};
}
