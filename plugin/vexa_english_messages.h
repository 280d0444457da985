/* The English message texts built into the plug-in (generated from resources/messages/en.tsv,
 * the source of the English general-strings document). A translated message is used as a
 * format only when its conversions match its English text here. */
#ifndef VEXA_ENGLISH_MESSAGES_H
#define VEXA_ENGLISH_MESSAGES_H

typedef struct VexaEnglishMessage {
    const char *id;
    const char *text;
} VexaEnglishMessage;

#ifdef __cplusplus
extern "C" {
#endif

extern const VexaEnglishMessage vexa_englishMessages[];
extern const int vexa_englishMessageCount;

#ifdef __cplusplus
}
#endif

#endif
