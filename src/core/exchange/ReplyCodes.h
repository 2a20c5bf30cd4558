#pragma once

#include <QString>

namespace qv {

// Where a download reply is shown: the texts of "a5" differ, and the
// synchronisation restarts the program on it instead of showing a text.
enum class TDownloadContext { SignIn, Onboarding, Synchronisation };

// The outdated-version message with the vendor website filled in.
QString outdatedMessage();

// The localized message for a download result other than "200" (a reply
// code, an error message, "-" or empty); texts that are no reply code come
// back unchanged. Empty for "200" and for "a5" in the synchronisation.
QString downloadReplyMessage(const QString& aResult, TDownloadContext aContext);

// The eight status replies that mean the server holds a configuration.
bool isConfigurationCode(const QString& aReply);
// The status replies that mean the configuration is incomplete.
bool isIncompleteConfigurationCode(const QString& aReply);

// The message of the first-run wizard for a status reply that names no role;
// empty for "-", "a" and "b".
QString wizardStatusMessage(const QString& aReply);
// The administrator's message for a status reply that is no configuration
// code; empty for the configuration codes.
QString setupStatusMessage(const QString& aReply);

} // namespace qv
