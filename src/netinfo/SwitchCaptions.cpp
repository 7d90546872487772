/*
 * Maps interface table column numbers to the captions the user sees, which also serve as keys of
 * each row's value list. The array starts at column 2, so index 0 is column kDescr.
 */
#include "SwitchCaptions.h"

namespace switchcaption {

QString IfColumn(int column)
{
    static const char *const captions[] = {
        "Имя интерфейса. (IfDescr)",
        "Тип интерфейса. (IfType)",
        "MTU. (IfMTU)",
        "Скорость. (IfSpeed)",
        "MAC. (IfPhysaddress)",
        // The "c" of the second word is a Latin letter, as the program has always shown it.
        "Требуемое cостояние. (IfAdminStatus)",
        "Текущее состояние. (IfOperStatus)",
        "Последние изменение состояния. (IfLastchange)",
        "Входящий трафик. (ifInOctets)",
        "Пакетов unicast - доставленных на верхний системный уровень. (ifInUcastPkts)",
        "Пакетов unicast - доставленных на верхний системный уровень. (ifInNUcastPkts)",
        "Полученных но отвергнутых пакетов. (IfInDiscads)",
        "Пакетов, полученных с ошибкой. (IfInErrors)",
        "Пакетов, полученных с ошибочным кодом протокола. (IfInUnknownProtos)",
        "Исходящий трафик. (IfOutOctets)",
        "Unicast- пакетов, полученных с верхнего системного уровня. (IfOutUcastPkts)",
        "Мультикастинг- и широковещательных пакетов, полученных с верхнего системного уровня. (IfOutNucastPkts)",
        "Отвергнутых пакетов из числа отправленных. (IfOutDiscads)",
        "Отправленных пакетов, содержащих ошибки. (IfOutErrors)",
        "Пакетов в очереди на отправку. (IfOutQlen)",
    };
    // Columns below 2 or above kLastColumn have no caption. Example: kInOctets (10) reads entry 8.
    if (column < 2 || column > kLastColumn)
        return QString();
    return QString::fromUtf8(captions[column - 2]);
}

} // namespace switchcaption
