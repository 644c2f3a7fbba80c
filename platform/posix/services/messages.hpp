// Messages on standard error (messages.cpp).
#pragma once

// "leaf: SUBJECT: REASON", or "leaf: SUBJECT" without a reason, with the
// bytes of the subject that a terminal could act on shown as "?".
void tell(const char *subject, const char *reason);
