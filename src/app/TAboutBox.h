#pragma once
#include <QDialog>

// "О программе": the program's picture, name and version, what it is for, and the
// maker's addresses.
class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
};
