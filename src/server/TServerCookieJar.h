#pragma once
#include <QNetworkCookieJar>

// The cookies of one server: only those its own host sets (a cookie for another host
// or a wider domain is dropped), a cookie without a path gets "/".
class TServerCookieJar : public QNetworkCookieJar
{
public:
    explicit TServerCookieJar(const QUrl &Server, QObject *Parent = nullptr);

    bool setCookiesFromUrl(const QList<QNetworkCookie> &Cookies, const QUrl &Url) override;

    // The value of the named cookie the server holds for its base address; empty if none.
    QString Value(const QString &Name) const;
    // Stores a cookie for the server's host as if the server had set it.
    void Put(const QString &Name, const QString &Value);

private:
    bool OwnHost(const QString &Host) const;
    QUrl FServer;
};
