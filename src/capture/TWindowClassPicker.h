#pragma once
#include <QObject>
#include <QString>

#include <memory>

class QTimer;
class X11WindowWatcher;

// "Обзор окон": waits until the user holds Ctrl with the pointer over a window and
// gives that window's class. Esc or 30 seconds without a pick cancel it. The pointer
// and keys are only looked at, never grabbed.
class TWindowClassPicker : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 100;
    static constexpr int kTimeoutMs = 30000;

    explicit TWindowClassPicker(QObject *Parent = nullptr);
    ~TWindowClassPicker() override;

    // Finished follows at once with an empty name where windows cannot be seen.
    void Start(int TimeoutMs = kTimeoutMs);

    // The class of a window, at most 255 characters, its instance name when it has no
    // class; empty for no window.
    static QString ClassName(const QString &Instance, const QString &Class);

signals:
    void Finished(const QString &ClassName);

private:
    void Poll();
    void Finish(const QString &Name);

    std::unique_ptr<X11WindowWatcher> FWatcher;
    QTimer *FTimer = nullptr;
    int FLeftMs = 0;
    bool FDone = false;
};
