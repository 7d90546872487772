#pragma once
#include <QDialog>

class TNLSQVisualizator;
class TNLServerCoonnectionManager;

// The tester: runs a filter against the server and shows the matching records.
class TFilterTestDlg : public QDialog
{
    Q_OBJECT
public:
    TFilterTestDlg(TNLServerCoonnectionManager &Manager, const QString &Filter, QWidget *Parent = nullptr);
    TNLSQVisualizator *View() const { return FView; }
    static QStringList TesterColumns();
    // A failed request also shows the server's message in a box (tests turn it off).
    bool ShowErrors = true;

private:
    TNLSQVisualizator *FView;
};
