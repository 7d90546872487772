#pragma once
#include "updater/TFileDlThread.h"

// Fetches the version file and, when that answers, its signature; reports no progress.
class TVersionCheckThread : public TFileDlThread
{
    Q_OBJECT
public:
    static TVersionCheckThread *Create(const QString &Url, const QString &SignatureUrl, TDone Done);

    // The signature's bytes, or empty when it could not be fetched whole.
    const QByteArray &Signature() const { return FSignature; }

protected:
    TFetchResult Fetch() override;

private:
    TVersionCheckThread(const QString &Url, const QString &SignatureUrl, TDone Done);
    QString FSignatureUrl;
    QByteArray FSignature;
};
