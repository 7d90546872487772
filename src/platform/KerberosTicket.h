#pragma once

// Whether the user seems to hold a Kerberos ticket cache: KRB5CCNAME names one that
// exists (a file cache) or one kept elsewhere (keyring, KCM), or the default file
// cache of the user exists. GSSAPI decides whether the ticket is still good.
namespace platform {

bool HasKerberosTicket();

} // namespace platform
