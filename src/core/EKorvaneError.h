#pragma once
#include <QByteArray>
#include <QString>

#include <exception>

// The program's error: a user-visible message. Each user command and each worker
// loop catches it at its own boundary and shows or reports the message.
class EKorvaneError : public std::exception
{
public:
    explicit EKorvaneError(QString message)
        : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};
