/*
 * Maps the connection state to the status bar item's caption, image and hint. The three branches
 * are ordered so that offline mode wins even while OnLine is set. The error branch leaves
 * ServerCommands unset, so the server commands keep their last state.
 */
#include "app/TConnectionStatus.h"

#include "app/TToolImages.h"

TConnectionStatus TConnectionStatus::Of(const TConnectionState &State)
{
    TConnectionStatus status;
    // Online counts only outside offline mode; this is the only case that enables the server
    // commands.
    if (State.OnLine && !State.OffLineMode) {
        status.Caption = QStringLiteral("В сети");
        status.Image = TToolImages::tiOnline;
        // The hint uses "\r\n" line breaks and shows the server's address and the user's name.
        status.Hint = State.Server + QStringLiteral("\r\nСервер NodeLedger доступен\r\n") +
                      QStringLiteral("Вы вошли как ") + State.UserName;
        status.ServerCommands = true;
    } else if (State.OffLineMode) {
        status.Caption = QStringLiteral("Автономно");
        status.Image = TToolImages::tiOffline;
        status.Hint = QStringLiteral("Подключение к серверу NodeLedger ограничено");
        status.ServerCommands = false;
    } else {
        status.Caption = QStringLiteral("Ошибка");
        status.Image = TToolImages::tiNetError;
        // The error hint ends with the last socket error, which may be empty.
        status.Hint = QStringLiteral("Подключение к серверу NodeLedger ограничено\r\n") + State.LastSocketError;
    }
    return status;
}
