#pragma once
#include "hosts/THostDirectorySource.h"
#include "hosts/THostInventorySource.h"

// Two directory users and three inventory records that name them, for the searches
// that go from a person to the computers the person uses.
class SampleDirectory : public THostDirectorySource
{
public:
    bool HasUser(const QString &) const override { return false; }
    bool FindValue(const QString &, const QString &, QString &) const override { return false; }
    void ForEachUser(const TUserVisitor &Visit) const override
    {
        Visit(QStringLiteral("ivanov"), {QStringLiteral("Иванов Пётр"), QStringLiteral("Бухгалтерия")});
        Visit(QStringLiteral("petrov"), {QStringLiteral("Петров Иван"), QStringLiteral("Склад")});
    }
};

class SampleInventory : public THostInventorySource
{
public:
    bool FindValue(const QString &, const QString &, QString &) const override { return false; }
    void ForEachRecord(const TRecordVisitor &Visit) const override
    {
        Visit(QStringLiteral("pc-17"), QStringLiteral("IVANOV"), {QStringLiteral("pc-17"), QStringLiteral("IVANOV")});
        Visit(QStringLiteral("pc-30"), QStringLiteral("petrov"), {QStringLiteral("pc-30"), QStringLiteral("petrov")});
        Visit(QStringLiteral("printer-2"), QString(), {QStringLiteral("printer-2"), QStringLiteral("у Иванова")});
    }
};
