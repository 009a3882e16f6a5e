#pragma once

#include "core/AccountData.h"

// The web service's sign-in reply (a JSON object, already read by the safe JSON reader) turned
// into the account data. Missing keys read as empty texts, "no" and 0; a value of another kind
// than expected reads the same way. Numbers come as JSON numbers or as texts; those outside the
// range of their field are limited to it, and a text without digits reads as 0.
namespace accountreply
{
// "auth", "subscriber", "recently_registered", "recent_order", "has_credits" and
// "account_limit_exceeded" (each true only for the text "yes"), and accessGranted from them.
void readFlags (const juce::var& user, AccountData& data);

// The rest of the account: "ip_addr", "register_date", "last_order_date", "credits", "banned",
// the subscriptions (level and device count taken from their options) with the elite flag, and
// the time banks. The vectors are replaced.
void readDetails (const juce::var& user, AccountData& data);
} // namespace accountreply
