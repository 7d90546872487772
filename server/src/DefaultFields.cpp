/*
 * Returns one function-local list of field name and caption pairs. The list is built on the first
 * call and handed out by reference after that, in the order written.
 */
#include "DefaultFields.h"

namespace ledger {

const TPairs &DefaultFields()
{
    static const TPairs fields = {
        {"nHost", "DNS имя"},
        {"nDomain", "Домен"},
        {"nIP", "IP адрес"},
        {"nUserLogin", "Логин пользователя"},
        {"plSity", "Город"},
        {"plCompany", "Организация"},
        {"plFilial", "Филиал"},
        {"plAdress", "Адрес"},
        {"plCab", "Кабинет"},
        {"cOtd", "Отдел"},
        {"cTitle", "Должность"},
        {"cTelephoneLocal", "Внутренний телефон"},
        {"cTelephone", "Телефон"},
        {"cTelephoneCell", "Мобильный телефон"},
        {"cEmail", "E-mail"},
        {"LastUpdate", "Дата изменения"},
    };
    return fields;
}

} // namespace ledger
