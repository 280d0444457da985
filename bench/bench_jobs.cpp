// The jobs a user runs, on generated books of growing size, beside the same job done another way:
// a small libxml2 program of our own (parse, walk, read and set attributes or unlink, save) and,
// file to file, an XSLT pass with xsltproc run as a process.
//
//   Color Document                       color the paragraphs by audience, status and product
//   Validate Document, report as text    check every paragraph's values, the findings as text
//   the same with many findings          one element in five with a finding
//   Filter Document, hide                hide the expert paragraphs under a condition
//   Restore                              show them again and take the condition off
//   Filter Document, delete in a copy    delete the expert paragraphs from a copy
//
// Each job runs in memory (the document open or parsed, the job alone timed) and file to file
// (open, job, save: the plug-in in the host's document format, libxml2 and xsltproc on the same
// book as plain XML). The open and the save alone are rows of their own. Rows of one job and
// size run next to each other so that their ratios are taken in one state of the machine.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "bench/bench_ratios.h"
#include "bench/bench_session.h"
#include "bench/gen_docs.h"
#include "coloring/vexa_coloring.h"
#include "coloring/vexa_validation.h"
#include "doclib/qf_open_save.h"
#include "doclib/qf_ranges.h"
#include "doclib/qf_walk.h"
#include "filtering/vexa_filter_engine.h"
#include "filtering/vexa_filter_options.h"
#include "filtering/vexa_filter_scheme.h"
#include "filtering/vexa_filtering.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_internal.h" // the path mapping
#include "host/fdk.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_report.h"
#include "foundation/qf_translate.h"
#include "xpath/xpath_errors.h"
#include "xpath/xpath_parser.h"

namespace {

namespace fs = std::filesystem;

// ---- the schemes, the same for every row

// Color: expert paragraphs blue, then draft ones red, then product B green (the first rule that
// holds colors).
struct ColorRule {
    const char *attr, *value, *color;
};
const ColorRule kColorRules[] = {{"audience", "expert", "Blue"}, {"status", "draft", "Red"}, {"product", "B", "Green"}};

// Validation: the values allowed for each attribute.
struct Allowed {
    const char *attr;
    std::vector<std::string> values;
};
const std::vector<Allowed> kAllowed = {
    {"audience", {"novice", "expert"}}, {"product", {"A", "B", "A B"}}, {"status", {"draft", "review", "final"}}};

// Filter: keep the novice paragraphs, that is, filter out the expert ones.
const char *kHiddenCondition = "Hidden";

void setColorScheme() {
    vexa_FreeColorRules();
    int n = static_cast<int>(sizeof kColorRules / sizeof kColorRules[0]);
    vexa_colorRuleCount = n;
    vexa_colorRules = static_cast<VexaColorRule *>(calloc(static_cast<size_t>(n), sizeof(VexaColorRule)));
    vexa_colorLoaded = 1;
    for (int i = 0; i < n; i++) {
        VexaColorRule &r = vexa_colorRules[i];
        r.colorName = qf_StrCopy(kColorRules[i].color);
        r.bkgdColorName = qf_StrCopy("None");
        r.style = 3;
        qf_AttrListAdd(&r.attrs);
        r.attrs.val[0].name = qf_StrCopy(kColorRules[i].attr);
        qf_StrListAppend(&r.attrs.val[0].values, kColorRules[i].value);
    }
    qf_StrAssign(&vexa_activeColoringScheme, "Job colors");
    vexa_uncolorImportElemDefs = 1;
}

void setValidationScheme() {
    vexa_FreeValidationScheme();
    for (size_t a = 0; a < kAllowed.size(); a++) {
        qf_AttrListAdd(&vexa_validationAttrs);
        FdkAttribute &at = vexa_validationAttrs.val[a];
        at.name = qf_StrCopy(kAllowed[a].attr);
        for (const std::string &v : kAllowed[a].values)
            qf_StrListAppend(&at.values, v.c_str());
    }
    qf_StrAssign(&vexa_activeValidationScheme, "Job values");
    for (int &on : vexa_valRuleEnabled)
        on = 1;
    vexa_valApplyStrikethrough = 0; // the report is the job's result
}

void setFilterScheme(int filterType) {
    bench::setFilterScheme("Novices", kHiddenCondition, filterType, "audience", "novice");
}

using bench::freeSchemes;

using bench::kReportTemplate; // the report a validation run writes into

// ---- the files of each size: made once, in one temporary folder

struct Files {
    long elements = 0;
    std::string xml;        // the book as plain XML
    std::string hiddenXml;  // with the expert paragraphs hidden (libxml2's hide)
    std::string host;       // the book in the host's document format (native path)
    std::string hiddenHost; // with the expert paragraphs hidden (the plug-in's hide)
    std::string manyXml;    // the book with one finding in five elements, as plain XML
    std::string manyHost;   // the same in the host's document format
};

using bench::folder;
using bench::inFolder;
using bench::newSession;

void writeText(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

// ---- the libxml2 program

const xmlChar *X(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

// What a visit tells the walk: go into the element, pass over its content, or unlink and free it.
enum Step { kInto, kOver, kRemove };

// Every element in document order.
template <typename Visit> void eachElement(xmlNodePtr root, Visit visit) {
    for (xmlNodePtr n = root; n;) {
        Step step = n->type == XML_ELEMENT_NODE ? visit(n) : kOver;
        if (step == kInto && n->children) {
            n = n->children;
            continue;
        }
        xmlNodePtr done = n;
        while (n && n != root && !n->next)
            n = n->parent;
        n = n && n != root ? n->next : nullptr;
        if (step == kRemove) {
            xmlUnlinkNode(done);
            xmlFreeNode(done);
        }
    }
}

// The value of an attribute, null when absent (read in place, as a careful program would).
const char *valueOf(xmlAttrPtr a) {
    if (!a || !a->children || !a->children->content)
        return nullptr;
    return reinterpret_cast<const char *>(a->children->content);
}

const char *attrValue(xmlNodePtr e, const char *name) { return valueOf(xmlHasProp(e, X(name))); }

long xmlColor(xmlDocPtr doc) {
    long colored = 0;
    eachElement(xmlDocGetRootElement(doc), [&](xmlNodePtr e) {
        xmlUnsetProp(e, X("color")); // the colors of an earlier run go
        for (const ColorRule &r : kColorRules) {
            const char *v = attrValue(e, r.attr);
            if (v && std::strcmp(v, r.value) == 0) {
                xmlSetProp(e, X("color"), X(r.color));
                colored++;
                break;
            }
        }
        return kInto;
    });
    return colored;
}

// The attribute a struck-through element carries: what the plug-in's strikethrough of an element
// with findings is in plain XML.
const char *const kStruckAttr = "struck";

// Validate Document as far as it applies to plain XML, the plug-in's job with its settings of the
// benchmark: for every element with attributes, each attribute the scheme names is checked for a
// value the scheme allows (check 1) and for a value among those of the same attribute on the
// nearest ancestor that has it (check 2), in the element's order of attributes; then the element
// loses a strikethrough an earlier run set (its struck attribute, read, removed when there). In
// plain XML every attribute has a value, so the checks of attributes without one (3 and 4) do not
// arise. Each finding is written in the words of the plug-in's text report: three lines.
std::string xmlValidate(xmlDocPtr doc) {
    std::string report = "Validation Report\n";
    auto finding = [&report](const char *heading, const std::string &message) {
        report.append(heading).append("\n").append(message).append("\nGo to the element\n");
    };
    eachElement(xmlDocGetRootElement(doc), [&](xmlNodePtr e) {
        if (!e->properties)
            return kInto;
        const char *tag = reinterpret_cast<const char *>(e->name);
        for (xmlAttrPtr at = e->properties; at; at = at->next) {
            const char *name = reinterpret_cast<const char *>(at->name);
            const Allowed *a = nullptr;
            for (size_t i = 0; !a && i < kAllowed.size(); i++)
                if (kAllowed[i].attr == std::string_view(name))
                    a = &kAllowed[i];
            const char *v = a ? valueOf(at) : nullptr;
            if (!v)
                continue;
            bool ok = false;
            for (const std::string &allowed : a->values)
                ok = ok || allowed == v;
            if (!ok)
                finding("Value not in the validation scheme", std::string("The value \"") + v + "\" of the attribute " +
                                                                   name + " of the element <" + tag +
                                                                   "> is not among the values the validation scheme allows.");
            const char *up = nullptr;
            for (xmlNodePtr p = e->parent; p && p->type == XML_ELEMENT_NODE && !up; p = p->parent)
                up = attrValue(p, name);
            if (up && *up && std::strcmp(up, v) != 0)
                finding("Value not among the ancestor's values",
                        std::string("The attribute ") + name + " of the element <" + tag + "> has the value \"" + v +
                            "\", which is not among the values of its nearest ancestor with that attribute.");
        }
        if (xmlAttrPtr struck = xmlHasProp(e, X(kStruckAttr)))
            xmlRemoveProp(struck);
        return kInto;
    });
    return report;
}

long xmlHide(xmlDocPtr doc) {
    long hidden = 0;
    eachElement(xmlDocGetRootElement(doc), [&](xmlNodePtr e) {
        const char *v = attrValue(e, "audience");
        if (v && std::strcmp(v, "novice") != 0) {
            xmlSetProp(e, X("condition"), X(kHiddenCondition));
            hidden++;
            return kOver; // its content is hidden with it
        }
        return kInto;
    });
    return hidden;
}

long xmlRestore(xmlDocPtr doc) {
    long restored = 0;
    eachElement(xmlDocGetRootElement(doc), [&](xmlNodePtr e) {
        if (e->properties && xmlUnsetProp(e, X("condition")) == 0)
            restored++;
        return kInto;
    });
    return restored;
}

long xmlDelete(xmlDocPtr doc) {
    long deleted = 0;
    eachElement(xmlDocGetRootElement(doc), [&](xmlNodePtr e) {
        const char *v = attrValue(e, "audience");
        if (v && std::strcmp(v, "novice") != 0) {
            deleted++;
            return kRemove;
        }
        return kInto;
    });
    return deleted;
}

xmlDocPtr xmlParse(const std::string &path) { return xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET); }

bool xmlSave(xmlDocPtr doc, const std::string &path) { return xmlSaveFile(path.c_str(), doc) > 0; }

// The save made as safe as the host's: a temporary file beside the target, synced to disk, renamed
// over the target, and the folder synced.
bool xmlSaveDurable(xmlDocPtr doc, const std::string &path) {
    std::string temporary = path + ".tmp";
    if (!xmlSave(doc, temporary))
        return false;
    int fd = open(temporary.c_str(), O_WRONLY | O_CLOEXEC);
    bool ok = fd >= 0 && fsync(fd) == 0;
    ok = fd >= 0 && close(fd) == 0 && ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    int dir = open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dir >= 0 && fsync(dir) == 0 && ok;
    if (dir >= 0)
        close(dir);
    return ok;
}

// ---- xsltproc

const char *kIdentity =
    R"xsl(<xsl:template match="@*|node()"><xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy></xsl:template>)xsl";

std::string stylesheet(const std::string &templates, bool text = false) {
    return std::string(R"xsl(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
)xsl") + (text ? R"xsl(<xsl:output method="text"/>)xsl" : "") +
           templates + "\n</xsl:stylesheet>\n";
}

std::string validateStylesheet() {
    return stylesheet(R"xsl(
<xsl:template match="/">Validation Report<xsl:text>&#10;</xsl:text><xsl:for-each select="//*[@*]">
  <xsl:for-each select="@audience | @product | @status">
    <xsl:variable name="name" select="name()"/>
    <xsl:if test="($name='audience' and not(.='novice' or .='expert')) or ($name='product' and not(.='A' or .='B' or .='A B'))
                  or ($name='status' and not(.='draft' or .='review' or .='final'))">
      <xsl:value-of select="concat('Value not in the validation scheme&#10;The value &quot;', ., '&quot; of the attribute ', $name,
        ' of the element &lt;', name(..), '&gt; is not among the values the validation scheme allows.&#10;Go to the element&#10;')"/>
    </xsl:if>
    <xsl:variable name="up" select="string(../ancestor::*[@*[name()=$name]][1]/@*[name()=$name])"/>
    <xsl:if test="$up != '' and $up != .">
      <xsl:value-of select="concat(&quot;Value not among the ancestor's values&#10;The attribute &quot;, $name, ' of the element &lt;',
        name(..), '&gt; has the value &quot;', ., '&quot;, which is not among the values of its nearest ancestor with that attribute.&#10;Go to the element&#10;')"/>
    </xsl:if>
  </xsl:for-each>
</xsl:for-each></xsl:template>)xsl",
                      true);
}

std::map<std::string, std::string> stylesheets() {
    return {
        {"color", stylesheet(std::string(kIdentity) + R"xsl(
<xsl:template match="*[@audience='expert' or @status='draft' or @product='B']">
  <xsl:copy><xsl:apply-templates select="@*[name()!='color']"/>
    <xsl:attribute name="color"><xsl:choose>
      <xsl:when test="@audience='expert'">Blue</xsl:when><xsl:when test="@status='draft'">Red</xsl:when>
      <xsl:otherwise>Green</xsl:otherwise></xsl:choose></xsl:attribute>
    <xsl:apply-templates select="node()"/></xsl:copy>
</xsl:template>)xsl")},
        // The libxml2 program's validation: checks 1 and 2 on each attribute of the scheme, in the
        // element's order of attributes (the struck mark lies in the document, which a text
        // report leaves alone).
        {"validate", validateStylesheet()},
        {"validate many findings", validateStylesheet()},
        {"hide", stylesheet(std::string(kIdentity) + R"xsl(
<xsl:template match="*[@audience and @audience!='novice']">
  <xsl:copy><xsl:apply-templates select="@*"/><xsl:attribute name="condition">Hidden</xsl:attribute>
    <xsl:apply-templates select="node()"/></xsl:copy>
</xsl:template>)xsl")},
        {"restore", stylesheet(std::string(kIdentity) + R"xsl(<xsl:template match="@condition"/>)xsl")},
        // The profiling pass: what a condition leaves out is not copied.
        {"delete", stylesheet(std::string(kIdentity) + R"xsl(<xsl:template match="*[@audience and @audience!='novice']"/>)xsl")},
    };
}

std::string stylesheetPath(const std::string &job) {
    std::string path = inFolder("job-" + job + ".xsl");
    if (!fs::exists(path))
        writeText(path, stylesheets()[job]);
    return path;
}

bool runXsltproc(const std::string &job, const std::string &in, const std::string &out) {
    pid_t pid = fork();
    if (pid == 0) {
        std::string style = stylesheetPath(job);
        execlp("xsltproc", "xsltproc", "--nonet", "-o", out.c_str(), style.c_str(), in.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool haveXsltproc() {
    static int have = -1;
    if (have < 0)
        have = std::system("xsltproc --version >/dev/null 2>&1") == 0;
    return have == 1;
}

// ---- the plug-in's side

using bench::openHost;
using bench::saveHost;

// The book's files of a size, made on first use.
const Files &files(long size) {
    static std::map<long, Files> made;
    auto found = made.find(size);
    if (found != made.end())
        return found->second;
    Files f;
    std::string tag = std::to_string(size);
    std::string text = bench::generateBookXml(size, &f.elements);
    f.xml = inFolder("book-" + tag + ".xml");
    writeText(f.xml, text);
    xmlDocPtr doc = xmlParse(f.xml);
    xmlHide(doc);
    f.hiddenXml = inFolder("hidden-" + tag + ".xml");
    xmlSave(doc, f.hiddenXml);
    xmlFreeDoc(doc);
    newSession();
    f.host = inFolder("book-" + tag + ".fm");
    FdkObjectId d = emu::openFromText(text, "", nullptr, false);
    saveHost(d, f.host);
    std::string many = bench::generateBookXml(size, nullptr, true);
    f.manyXml = inFolder("many-" + tag + ".xml");
    writeText(f.manyXml, many);
    f.manyHost = inFolder("many-" + tag + ".fm");
    saveHost(emu::openFromText(many, "", nullptr, false), f.manyHost);
    setFilterScheme(VEXA_FILTER_SOURCE);
    vexa_filterSource = d;
    vexa_FilterDocument(d, VEXA_FILTER_FILE_DOC, 0);
    f.hiddenHost = inFolder("hidden-" + tag + ".fm");
    saveHost(d, f.hiddenHost);
    freeSchemes();
    newSession();
    return made[size] = f;
}

// ---- timing

void report(benchmark::State &state, double seconds, uint64_t calls, long elements, bool host) {
    double n = static_cast<double>(elements);
    state.counters["elements"] = n;
    state.counters["ns_per_element"] = seconds * 1e9 / (n * static_cast<double>(state.iterations()));
    if (host)
        state.counters["calls_per_element"] = static_cast<double>(calls) / n;
}

// The clock of the rows: the wall clock, or with VEXA_BENCH_CPU_TIME=1 the processor time of
// this thread and of the processes it waited for (xsltproc), which a machine busy with other
// work leaves alone. The wall clock also counts what the job waits for (the save's sync).
double now() {
    static const bool cpu = std::getenv("VEXA_BENCH_CPU_TIME") && std::string(std::getenv("VEXA_BENCH_CPU_TIME")) == "1";
    if (!cpu)
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    auto seconds = [](const timeval &v) { return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) * 1e-6; };
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9 + seconds(children.ru_utime) +
           seconds(children.ru_stime);
}

// Runs setup (untimed), then body (timed), then after (untimed) once per iteration; body gives
// false when the job did not do its work.
void timed(benchmark::State &state, long elements, bool host, const std::function<void()> &setup,
           const std::function<bool()> &body, const std::function<void()> &after) {
    double seconds = 0;
    uint64_t calls = 0;
    for (auto _ : state) {
        setup();
        emu::countersReset();
        double start = now();
        bool ok = body();
        double s = now() - start;
        calls = emu::countersTotal();
        state.SetIterationTime(s);
        seconds += s;
        after();
        if (!ok) {
            state.SkipWithError("the job did not do its work");
            break;
        }
    }
    report(state, seconds, calls, elements, host);
}

void none() {}

enum Job { kColor, kValidate, kValidateMany, kHide, kRestore, kDelete };
const char *const kJobNames[] = {"color", "validate", "validate many findings", "hide", "restore", "delete"};

bool validates(Job job) { return job == kValidate || job == kValidateMany; }

// The plug-in's job on an open document: false when it did nothing.
bool pluginJob(Job job, FdkObjectId doc) {
    switch (job) {
    case kColor:
        return vexa_ColorDocument(doc, 14, 0) == 1;
    case kValidate:
    case kValidateMany:
        return vexa_ValidateDocument(doc, VEXA_VALIDATE_DOC) == 1;
    case kHide:
    case kDelete:
        vexa_filterSource = doc;
        return vexa_FilterDocument(doc, VEXA_FILTER_FILE_DOC, 0) == 1;
    case kRestore:
        vexa_RestoreFilteredContent(doc, vexa_filterConditionTag);
        return true;
    }
    return false;
}

void setScheme(Job job) {
    if (job == kColor)
        setColorScheme();
    if (validates(job))
        setValidationScheme();
    if (job == kHide || job == kRestore)
        setFilterScheme(VEXA_FILTER_SOURCE);
    if (job == kDelete)
        setFilterScheme(VEXA_FILTER_DUPLICATE);
}

bool xmlJob(Job job, xmlDocPtr doc, std::string *text) {
    switch (job) {
    case kColor:
        return xmlColor(doc) > 0;
    case kValidate:
    case kValidateMany:
        *text = xmlValidate(doc);
        return !text->empty();
    case kHide:
        return xmlHide(doc) > 0;
    case kRestore:
        return xmlRestore(doc) > 0;
    case kDelete:
        return xmlDelete(doc) > 0;
    }
    return false;
}

// The files a job starts from: the hidden book for a restore, the book with many findings for its
// validation.
const std::string &hostFile(Job job, const Files &f) {
    return job == kRestore ? f.hiddenHost : job == kValidateMany ? f.manyHost : f.host;
}
const std::string &xmlFile(Job job, const Files &f) {
    return job == kRestore ? f.hiddenXml : job == kValidateMany ? f.manyXml : f.xml;
}

// A job body(doc) timed on the book open in memory (the report open too for validate).
void inMemory(benchmark::State &state, Job job, const std::function<bool(FdkObjectId)> &body) {
    const Files &f = files(state.range(0));
    std::string text;
    {
        std::ifstream in(hostFile(job, f), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    xpath_Init(0, 1000, 10000000);
    setScheme(job);
    FdkObjectId doc = 0;
    timed(
        state, f.elements, true,
        [&] {
            newSession();
            doc = emu::openFromText(text, "", nullptr, false);
            if (validates(job))
                vexa_reportDoc = emu::openFromText(kReportTemplate, "", nullptr, false);
        },
        [&] { return body(doc); },
        [&] {
            if (validates(job))
                vexa_CloseReport();
        });
    freeSchemes();
    xpath_Shutdown();
    newSession();
}

void pluginInMemory(benchmark::State &state, Job job) {
    inMemory(state, job, [job](FdkObjectId doc) { return pluginJob(job, doc); });
}

// ---- the host calls of a job alone: the floor of its in-memory row

// Whether the attribute list gives the attribute the value (one of its space-delimited words).
bool holds(const FdkAttributes &attrs, const char *name, const char *value) {
    for (uint32_t i = 0; i < attrs.len; i++) {
        if (std::strcmp(attrs.val[i].name, name) != 0)
            continue;
        for (uint32_t v = 0; v < attrs.val[i].values.len; v++) {
            std::string_view words(attrs.val[i].values.val[v]);
            for (size_t at = 0; at <= words.size();) {
                size_t end = std::min(words.find(' ', at), words.size());
                if (words.substr(at, end - at) == value)
                    return true;
                at = end + 1;
            }
        }
    }
    return false;
}

// Every tagged element of the main flow in document order, as a run walks them (text nodes and the
// elements climbed to passed over): visit(element, walk).
template <typename Visit> void eachTagged(FdkObjectId doc, Visit visit) {
    FdkObjectId root = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT);
    QfTaggedDefs walk{};
    walk.passClimbs = 1;
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    for (FdkObjectId e = root; e; e = qf_GetNextTaggedElementKnown(doc, e, &walk))
        if (qf_walkLastMove != QF_MOVE_UP)
            visit(e, &walk);
    qf_FreeTaggedDefs(&walk);
}

// The host calls a coloring run with the job's scheme makes, in the run's order, with no more rule
// choice than the first rule that holds: the uncolor step, the tagged walk, every tagged element's
// attributes, and for each paragraph a rule colors its content range as text locations and the
// rule's property list (its colour and underlining, records read once) set over it.
long colorHostCalls(FdkObjectId doc) {
    FdkImportElementDefs(doc, doc, 9); // the flags the run's uncolor step imports with
    FdkTextLoc first{FdkGetId(0, doc, FDK_P_DOC_FIRST_PGF), 0};
    const size_t rules = sizeof kColorRules / sizeof kColorRules[0];
    FdkPropVal props[rules][2];
    for (size_t r = 0; r < rules; r++) {
        const int values[2] = {static_cast<int>(FdkGetNamedObject(doc, FDK_KIND_COLOR, kColorRules[r].color)), 1};
        const int idents[2] = {FDK_TP_COLOR, FDK_TP_UNDERLINE};
        for (int i = 0; i < 2; i++) {
            props[r][i] = FdkGetTextPropVal(doc, &first, idents[i]);
            props[r][i].propIdent = idents[i];
            props[r][i].propVal.u.ival = values[i];
        }
    }
    long colored = 0;
    eachTagged(doc, [&](FdkObjectId e, QfTaggedDefs *walk) {
        FdkAttributes attrs = FdkGetAttributes(doc, e);
        size_t rule = 0;
        while (rule < rules && !holds(attrs, kColorRules[rule].attr, kColorRules[rule].value))
            rule++;
        FdkFreeAttributes(&attrs);
        FdkElementRange er;
        if (rule == rules || !qf_GetElementRangeInWalk(doc, e, QF_LOC_CONTENT, 0, walk, &er))
            return;
        FdkTextRange range{FdkElementLocToTextLoc(doc, &er.beg), FdkElementLocToTextLoc(doc, &er.end)};
        FdkPropVals list{2, props[rule]};
        FdkSetTextProps(doc, &range, &list);
        colored += FdkErrno == 0;
    });
    for (auto &pair : props)
        for (FdkPropVal &v : pair)
            FdkFreePropVal(&v);
    return colored;
}

// The host calls a validation run with the job's scheme makes, in the run's order, without its
// checks: the tagged walk, every tagged element's attributes (read once: the run keeps them for the
// descendants), for each element with attributes its text range and the strikethrough at its start
// (none is struck, so none is cleared), and for each of the book's findings (a status no scheme
// allows; in the book with many findings also an expert paragraph in a chapter for novices) the
// report's three rows, written as the run writes them.
long validateHostCalls(FdkObjectId doc, bool many) {
    long findings = 0;
    qf_HoldGeneralStrings(); // as the run holds them for its report's messages
    eachTagged(doc, [&](FdkObjectId e, QfTaggedDefs *) {
        FdkAttributes attrs = FdkGetAttributes(doc, e);
        if (attrs.len > 0) {
            FdkTextRange range = FdkGetTextRange(doc, e, FDK_P_ELEM_TEXT_RANGE);
            FdkPropVal strike = FdkGetTextPropVal(doc, &range.beg, FDK_TP_STRIKE);
            FdkFreePropVal(&strike);
        }
        if (many && holds(attrs, "audience", "expert")) { // check 2's heading, its message, the link
            vexa_WriteReportLine(4, 0, 0, 0, "", "", "");
            vexa_WriteReportLine(5, doc, e, 0, "audience", "expert", "");
            vexa_WriteReportLine(VEXA_ROW_GO_TO_ELEMENT, doc, e, 1, "", "", "");
            findings++;
        }
        if (holds(attrs, "status", "obsolete")) { // check 1's heading, its message, the link
            vexa_WriteReportLine(2, 0, 0, 0, "", "", "");
            vexa_WriteReportLine(3, doc, e, 0, "status", "obsolete", "");
            vexa_WriteReportLine(VEXA_ROW_GO_TO_ELEMENT, doc, e, 1, "", "", "");
            findings++;
        }
        FdkFreeAttributes(&attrs);
    });
    qf_ReleaseGeneralStrings();
    return findings;
}

// The host calls alone of the color or the validate job on the book open in memory.
void hostCallsInMemory(benchmark::State &state, Job job) {
    inMemory(state, job, [job](FdkObjectId doc) {
        return (job == kColor ? colorHostCalls(doc) : validateHostCalls(doc, job == kValidateMany)) > 0;
    });
}

void pluginFileToFile(benchmark::State &state, Job job) {
    const Files &f = files(state.range(0));
    std::string out = inFolder(std::string("plugin-") + kJobNames[job] + (validates(job) ? ".txt" : ".fm"));
    xpath_Init(0, 1000, 10000000);
    setScheme(job);
    if (job == kDelete)
        qf_StrAssign(&vexa_filterTargetFolder, VEXA_NONE);
    timed(
        state, f.elements, true, [] { newSession(); },
        [&] {
            FdkObjectId doc = openHost(hostFile(job, f));
            if (!doc)
                return false;
            if (validates(job)) {
                vexa_reportDoc = emu::openFromText(kReportTemplate, "", nullptr, false);
                bool ok = pluginJob(job, doc) && vexa_SaveReport(emu::windowsPath(out).c_str());
                vexa_CloseReport();
                return ok && FdkClose(doc, 1) == 0;
            }
            if (job == kDelete) {
                vexa_filterSource = doc;
                FdkObjectId copy = vexa_RunFilter(0, 0);
                bool ok = copy > VEXA_FILTER_OWN_FOLDER && saveHost(copy, out);
                if (ok)
                    FdkClose(copy, 1);
                return ok && FdkClose(doc, 1) == 0;
            }
            bool ok = pluginJob(job, doc) && saveHost(doc, out);
            return ok && FdkClose(doc, 1) == 0;
        },
        none);
    freeSchemes();
    xpath_Shutdown();
    newSession();
}

void libxml2InMemory(benchmark::State &state, Job job) {
    const Files &f = files(state.range(0));
    xmlDocPtr doc = nullptr;
    std::string text;
    timed(
        state, f.elements, false, [&] { doc = xmlParse(xmlFile(job, f)); },
        [&] { return doc && xmlJob(job, doc, &text); },
        [&] {
            xmlFreeDoc(doc);
            doc = nullptr;
        });
}

void libxml2FileToFile(benchmark::State &state, Job job) {
    const Files &f = files(state.range(0));
    std::string out = inFolder(std::string("libxml2-") + kJobNames[job] + (validates(job) ? ".txt" : ".xml"));
    timed(state, f.elements, false, none,
          [&] {
              xmlDocPtr doc = xmlParse(xmlFile(job, f));
              std::string text;
              bool ok = doc && xmlJob(job, doc, &text);
              if (ok && validates(job)) {
                  // Written whole, as the plug-in writes its report.
                  std::string temporary = out + ".tmp";
                  std::FILE *file = std::fopen(temporary.c_str(), "wb");
                  ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
                  ok = file && std::fclose(file) == 0 && ok && std::rename(temporary.c_str(), out.c_str()) == 0;
              } else if (ok) {
                  ok = xmlSave(doc, out);
              }
              xmlFreeDoc(doc);
              return ok;
          },
          none);
}

void xsltprocFileToFile(benchmark::State &state, Job job) {
    if (!haveXsltproc()) {
        state.SkipWithError("xsltproc is not installed (scripts/bootstrap installs it)");
        return;
    }
    const Files &f = files(state.range(0));
    std::string out = inFolder(std::string("xsltproc-") + kJobNames[job] + (validates(job) ? ".txt" : ".xml"));
    stylesheetPath(kJobNames[job]);
    timed(
        state, f.elements, false, none,
        [&] { return runXsltproc(kJobNames[job], xmlFile(job, f), out); }, none);
}

// The open and the save alone: the host's document format beside libxml2's parse and save.
void pluginOpen(benchmark::State &state) {
    const Files &f = files(state.range(0));
    FdkObjectId doc = 0;
    timed(
        state, f.elements, true, [] { newSession(); },
        [&] { return (doc = openHost(f.host)) != 0; }, none);
    newSession();
}

void libxml2Open(benchmark::State &state) {
    const Files &f = files(state.range(0));
    xmlDocPtr doc = nullptr;
    timed(
        state, f.elements, false, none, [&] { return (doc = xmlParse(f.xml)) != nullptr; },
        [&] { xmlFreeDoc(doc); });
}

// libxml2's parse of the host's own file of the book (its indentation left out), beside the
// host's open of it: the same bytes read by both.
void libxml2OpenHostFile(benchmark::State &state) {
    const Files &f = files(state.range(0));
    xmlDocPtr doc = nullptr;
    timed(
        state, f.elements, false, none,
        [&] { return (doc = xmlReadFile(f.host.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS)) != nullptr; },
        [&] { xmlFreeDoc(doc); });
}

void pluginSave(benchmark::State &state) {
    const Files &f = files(state.range(0));
    std::string out = inFolder("plugin-save.fm");
    newSession();
    FdkObjectId doc = openHost(f.host);
    timed(state, f.elements, true, none, [&] { return saveHost(doc, out); }, none);
    newSession();
}

void libxml2Save(benchmark::State &state, bool durable) {
    const Files &f = files(state.range(0));
    std::string out = inFolder("libxml2-save.xml");
    xmlDocPtr doc = xmlParse(f.xml);
    timed(state, f.elements, false, none, [&] { return durable ? xmlSaveDurable(doc, out) : xmlSave(doc, out); }, none);
    xmlFreeDoc(doc);
}

// The XML export of a document whose one element holds `values` values of one attribute.
void pluginXmlExport(benchmark::State &state) {
    long values = state.range(0);
    std::string text = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="10">
  <element-definitions><definition tag="Doc" type="1"><attribute name="ids" type="1"/></definition></element-definitions>
  <flow name="A" main="1" structured="1"><element tag="Doc" unique-id="1"><attr name="ids">)";
    for (long v = 0; v < values; v++)
        text.append("<value v=\"v").append(std::to_string(v)).append("\"/>");
    text.append("</attr></element></flow>\n</vexa-document>\n");
    std::string out = inFolder("plugin-export.xml");
    newSession();
    FdkObjectId doc = emu::openFromText(text, "", nullptr, false);
    timed(state, values, true, none, [&] { return doc && saveHost(doc, out); }, none);
    newSession();
}

// The XPath error report of an expression of `bytes` bytes whose error lies at its end.
void pluginErrorReport(benchmark::State &state) {
    std::string expression = "//";
    while (static_cast<long>(expression.size()) + 2 < state.range(0))
        expression += "P/";
    expression += "/";
    xpath_Init(0, 1000, 10000000);
    timed(
        state, state.range(0), true, [] { newSession(); },
        [&] {
            xpath_ShowError(expression.c_str(), static_cast<int>(expression.size()) - 1, XPATH_ERR_TOO_MANY_SLASHES);
            return true;
        },
        none);
    xpath_Shutdown();
    newSession();
}

void registerAll() {
    const long sizes[] = {10000, 100000, 1000000};
    for (long size : sizes) {
        auto add = [size](const std::string &name, const std::function<void(benchmark::State &)> &fn) {
            benchmark::RegisterBenchmark(name.c_str(), fn)
                ->Arg(size)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(size >= 1000000 ? 1 : 3);
        };
        add("plugin open", pluginOpen);
        add("libxml2 open", libxml2Open);
        add("libxml2 open of the host's file", libxml2OpenHostFile);
        add("plugin save", pluginSave);
        add("libxml2 save", [](benchmark::State &s) { libxml2Save(s, false); });
        add("libxml2 durable save", [](benchmark::State &s) { libxml2Save(s, true); });
        for (int j = kColor; j <= kDelete; j++) {
            Job job = static_cast<Job>(j);
            std::string name = kJobNames[j];
            add("plugin " + name + " in memory", [job](benchmark::State &s) { pluginInMemory(s, job); });
            if (job == kColor || validates(job))
                add("host calls alone " + name + " in memory", [job](benchmark::State &s) { hostCallsInMemory(s, job); });
            add("libxml2 " + name + " in memory", [job](benchmark::State &s) { libxml2InMemory(s, job); });
            add("plugin " + name + " file to file", [job](benchmark::State &s) { pluginFileToFile(s, job); });
            add("libxml2 " + name + " file to file", [job](benchmark::State &s) { libxml2FileToFile(s, job); });
            add("xsltproc " + name + " file to file", [job](benchmark::State &s) { xsltprocFileToFile(s, job); });
        }
    }
    // The report and the export, by the values or bytes they hold.
    for (long size : {10000L, 100000L}) {
        benchmark::RegisterBenchmark("plugin xml export, values of one attribute", pluginXmlExport)
            ->Arg(size)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark("plugin error report, bytes of the expression", pluginErrorReport)
            ->Arg(size)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    }
}

} // namespace

int main(int argc, char **argv) {
    xmlInitParser();
    // The client folder holds the English messages (read as a user's translation is) and the
    // error report's template, as an installed plug-in's does.
    for (const char *name : {"VEXA_Strings_General_English.fm", "XPath_Error_Report_Template.fm"})
        fs::copy_file(std::string(VEXA_SOURCE_DIR) + "/resources/" + name, inFolder(name),
                      fs::copy_options::overwrite_existing);
    newSession();
    registerAll();
    return bench::runWithRatios(argc, argv,
                                {{"plugin ", "libxml2 "},
                                 {"plugin ", "libxml2 durable "},
                                 {"plugin ", "xsltproc "},
                                 {"plugin open", "libxml2 open of the host's file"},
                                 {"host calls alone ", "libxml2 "},
                                 {"plugin ", "host calls alone "}});
}
