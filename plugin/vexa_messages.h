/* The plug-in's messages: show a message, ask a Yes/No question, fetch a message's text.
 *
 * An argument that begins with "VEXA_MSG", "VEXA_ERR" or "XPATH_ERR" (ignoring case) is a
 * message id whose text comes from the "General Strings" table of the current language; any
 * other argument is shown as it is. A shown message is the header, a line break and the body,
 * and in the prompting debug mode the line "--> MSG ID: " with the argument. With the local
 * setting USE_ALTERNATE_ALERTS the plug-in's message box shows it, else the host's alert. */
#ifndef VEXA_MESSAGES_H
#define VEXA_MESSAGES_H

#include "../host/fdk_types.h"

/* The header before translation is set up. */
#define VEXA_MSG_HEADER_FALLBACK "--> VEXA message <--\n\n"
/* How many of the latest texts of vexa_GetMessageText stay valid at once. */
#define VEXA_MESSAGE_TEXTS_KEPT 8

FDK_BEGIN_DECLS

void vexa_ShowMessage(const char *idOrText);
/* 1 for Yes, 0 for No. */
int vexa_ConfirmMessage(const char *idOrText);
/* The id's text, safe to use as a format with the values of its English text: a translation
 * whose conversions differ from the English text's gives the English text. The text is held in
 * qf_tempText and stays valid for the next VEXA_MESSAGE_TEXTS_KEPT - 1 calls, so one row can
 * use the texts of several ids; callers never free it. */
const char *vexa_GetMessageText(const char *id);
/* The id's text filled with up to three texts (its conversions being "%s" each: "%%" gives one
 * "%", any other "%" stands as written), cut at a character boundary to at most maxBytes bytes;
 * a new heap string the caller frees. */
char *vexa_FillMessageText(const char *id, int maxBytes, const char *a, const char *b, const char *c);
/* 1 when the text is a message id. */
int vexa_IsMessageId(const char *text);
/* The built-in English text of an id (ignoring case), or null. */
const char *vexa_EnglishMessageText(const char *id);
/* Frees the kept texts (end of a session). */
void vexa_FreeMessageTexts(void);

FDK_END_DECLS

#endif
