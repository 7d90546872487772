#pragma once
#include <QByteArray>
#include <QString>

// The projects that come with the program: the built-in default project that a start
// without arguments opens, and the sample project of the start page.
class DefaultProject
{
public:
    // The default project's file, built into the program.
    static QByteArray Bytes();
    // "sample.net" beside the executable or in the installed data folder; empty when
    // neither has it.
    static QString SamplePath();
};
