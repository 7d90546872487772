#include "app/TKorvaneMainForm.h"
#include "app/TQtRussianTexts.h"
#include "commands/TUserCommands.h"
#include "core/TSConf.h"
#include "platform/IcmpSockets.h"
#include "hosts/TDirectorySettings.h"

#include <QApplication>
#include <QTranslator>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Before Qt reads plugin paths from the environment: the ICMP sockets are opened
    // while the raw-socket right may still be there, then every right is given up.
    platform::IcmpSockets::PrepareAndDropPrivileges();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setOrganizationName(QStringLiteral("Halvo"));
    const std::unique_ptr<QTranslator> qtTexts = InstallQtRussianTexts();
    // Every setting is loaded before the first window exists.
    TSConf::Instance();
    // Who is who in the directory, for templates, the information workers and the find box.
    TADInfoThread *directory = StartDirectoryThread(TSConf::Instance());

    TKorvaneMainForm form;
    form.SetCommandLineProject(QApplication::arguments().value(1));
    // The menu holder comes after the main window, as its changes are the window's news.
    form.SetMenuHost(form.UserCommands());
    // The close sequence has written everything; the program ends at once without
    // waiting for worker threads, whatever they are doing.
    form.Hooks().EndProcess = [directory] {
        directory->Terminate();
        TSConf::Instance().SaveAll();
        std::fflush(nullptr);
        _exit(0);
    };
    form.show();
    const int code = app.exec();
    directory->Terminate();
    directory->wait(1000);
    return code;
}
