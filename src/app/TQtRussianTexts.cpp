/*
 * Loads Qt's qtbase translation for Russian from Qt's translations folder and installs it for the
 * whole application, returning null if either step fails.
 */
#include "app/TQtRussianTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

std::unique_ptr<QTranslator> InstallQtRussianTexts()
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    // On either failure, the translator is destroyed when the unique_ptr leaves scope.
    if (!QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}
