#pragma once
#include <QString>

class QWidget;
class Registry;

// Window placement memory: the form's geometry record (the toolkit's own blob) kept as
// a binary value under key\FormsPositions, named valueName or, when that is empty, the
// form's class name. store null means Registry::Instance().

// Raises EKorvaneError when there is no placement to take or the key cannot be written.
void SaveWindowPos(QWidget *form, const QString &key, const QString &valueName = QString(),
                   Registry *store = nullptr);
// Never reports: a placement missing or refused centres the form on its screen.
void LoadWindowPos(QWidget *form, const QString &key, const QString &valueName = QString(),
                   Registry *store = nullptr);
