/*
 * Fetches the server's version file, reads its body as a number to compare with kProductVersion,
 * and decides from a saved range and date when the next check is due.
 */
#include "net/update_check.h"

#include "settings/identity.h"
#include "net/http_client.h"

#include <cstdlib>

std::string UpdateServer() {
    const char* env = std::getenv("BRELVIX_UPDATE_SERVER");
    return env && *env ? env : WebServer();
}

std::string VersionFileUrl() {
    return "http://" + UpdateServer() + "/files/brelvix.dat";
}

std::string ProductPageUrl() {
    return WebSiteAddress() + "brelvix/";
}

// An optional sign, then digits until another character or a value of 1000000 or more: "12345678"
// gives 1234567. An empty or non-numeric body gives 0, a connection problem.
UpdateAnswer UpdateAnswerFor(const std::string& body) {
    size_t i = 0;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    long value = 0;
    for (; i < body.size() && body[i] >= '0' && body[i] <= '9' && value < 1000000; ++i)
        value = value * 10 + (body[i] - '0');
    if (negative) value = -value;
    if (value == 0) return UpdateAnswer::ConnectionProblem;
    if (value <= kProductVersion) return UpdateAnswer::UpToDate;
    return UpdateAnswer::NewVersion;
}

UpdateAnswer QueryUpdate() {
    return UpdateAnswerFor(HttpGetBody(VersionFileUrl(), ProductTitle()));
}

int UpdateIntervalDays(int32_t updateRange) {
    switch (updateRange) {
    case 0:
        return 1;
    case 1:
        return 7;
    case 2:
        return 30;
    case 3:
        return 90;
    case 4:
        return 180;
    case 5:
        return 0;
    default:
        return 30;
    }
}

// Days become seconds in 64 bits: range 1 with updateDate 1000 is due once now passes 605800;
// range 5 never is.
bool UpdateCheckDue(int32_t updateRange, int32_t updateDate, int32_t now) {
    const int days = UpdateIntervalDays(updateRange);
    if (days == 0) return false;
    return static_cast<int64_t>(updateDate) + static_cast<int64_t>(days) * 86400 <
           static_cast<int64_t>(now);
}
