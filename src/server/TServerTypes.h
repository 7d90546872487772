#pragma once
#include <QString>
#include <QtGlobal>

#include <memory>

class TWaitHandle;

// Why a request failed; the order is the one the manager's answers are keyed by.
enum TServerError { seAuthError, seTransferError, seProtoError, seServerInternalError };

// What a request loop does next: send again, give up, or count the request as done.
enum TErrorAction { aAbort, aRetry, aIgnore };

// A worker's error report and the manager's answer to it.
struct TServerErrorMessage
{
    TServerError ErrorCode = seAuthError;
    QString ErrorMessage;
    TErrorAction ErrorAction = aRetry;
    // Set with aRetry: the worker waits until it is signalled (a login ended).
    std::shared_ptr<TWaitHandle> WaitForObject;
};

// What a worker gets from the manager before its first request.
struct TAuthDataRec
{
    QString ServerURL;
    QString Cookie_Login;
    QString Cookie_password;
    bool Filled() const { return !ServerURL.isEmpty(); }
};

// What the login thread hands to the manager, on failure and on success.
struct TAuthDataRecEx
{
    bool IsProtoError = false;
    qint32 SleepTime = 1;
    QString UserData;
    QString ErrorMessage;
    QString ServerURL;
    QString Login;
    QString password;
    QString Cookie_Login;
    QString Cookie_password;
    TErrorAction Action = aRetry;
};

// One text field of a request.
struct TSampeFormField
{
    QString Name;
    QString Value;
};

// Progress of one transfer. Byte counts are 64-bit: a picture or map may pass 2 GiB
// only in a hostile reply, and a counter must not wrap on it.
struct TTransferProcessInfoData
{
    quint8 FMode = 0; // 1 in the upload thread's reports
    QString FErrorMessage;
    QString FCurrentAction;
    qint32 FTotalSendElement = 0;
    qint32 FCurrentElementIdx = 0;
    qint64 FByteTotal = 0;
    qint64 FCurrentByteSent = 0;
};
