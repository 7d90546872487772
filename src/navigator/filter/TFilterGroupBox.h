#pragma once
#include <QGroupBox>

class QPushButton;
class TFilterEditor;
class TNLServerCoonnectionManager;

// The filter editor with its "Проверить фильтр" and "Очистить" buttons, as the query
// import and the map properties show it. The tester and the editor's field picker
// ask the server given by SetManager; until then "Проверить фильтр" is off.
class TFilterGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit TFilterGroupBox(QWidget *Parent = nullptr);

    static QString DefaultTitle() { return QStringLiteral("Фильтр выборки хостов с сервера NodeLedger"); }

    void SetManager(TNLServerCoonnectionManager &Manager);
    TFilterEditor *Editor() const { return FEditor; }
    QPushButton *TestButton() const { return FTest; }
    QPushButton *ClearButton() const { return FClear; }

private:
    // In focus order: the buttons, then the editor.
    QPushButton *FTest;
    QPushButton *FClear;
    TFilterEditor *FEditor;
    TNLServerCoonnectionManager *FManager = nullptr;
};
