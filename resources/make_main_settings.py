#!/usr/bin/env python3
"""Writes the shipped main settings document (VEXA_MainSettings_LocalCopy.fm) and its template
(VEXA_MainSettings_Template.fm) in the emulated host's document format.

Both carry the current layout: every element definition with its general rule and paragraph
format, the paragraph formats, and the colour catalogue. The local copy holds sample schemes over
the attributes of the sample book (audience, product, status); the template holds an empty
structure with one category in each tree.

Run from anywhere: python3 resources/make_main_settings.py
"""
import os
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))

COLORS = ["Black", "White", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"]
PGF_FORMATS = ["Body", "BodyIndent", "BodyIndentIndent", "Heading1", "Heading2"]

TEXT_ELEMENTS = {
    "Name": "Body", "Value": "BodyIndent", "Color": "Body",
    "SpaceDelimitedVals": "Body", "IncludeEDDDefaults": "Body", "IgnoreCaseSensitivity": "Body",
    "ProcessAllFlows": "Body", "Comment": "Body", "XPathExpression": "Body",
    "Style": "Body", "MatchAll": "Body", "Override": "Body", "BkgdColor": "BodyIndentIndent",
    "UseNegativeLogic": "Body",
}
# A filter scheme's settings may also hold UseNegativeLogic, which the filter loader reads.
SETTINGS_RULE = ("(Name | SpaceDelimitedVals | IncludeEDDDefaults | IgnoreCaseSensitivity | ProcessAllFlows | Comment"
                 " | UseNegativeLogic)*")
CONTAINERS = [
    ("VEXA_MainSettings", "SchemeCategories & SchemeCategories_XPath & AttributeList & ColorList & XPathHistory", ""),
    ("SchemeCategories", "SchemeCategory*", ""),
    ("SchemeCategories_XPath", "SchemeCategory*", ""),
    ("SchemeCategory", "CategorySettings, FilterSchemes, ColoringSchemes, ValidationSchemes", ""),
    ("CategorySettings", "Name", ""),
    ("FilterSchemes", "Scheme*", ""),
    ("ColoringSchemes", "Scheme*", ""),
    ("ValidationSchemes", "Scheme*", ""),
    ("Scheme", "SchemeSettings, (Rule | Attribute | XPathExpressions)*", ""),
    ("SchemeSettings", SETTINGS_RULE, ""),
    ("Rule", "RuleSettings, (Attribute | XPathExpressions)*", ""),
    ("RuleSettings", "Name & Style & MatchAll & Override & BkgdColor", ""),
    ("Attribute", "Name, Value*", ""),
    ("XPathExpressions", "XPathExpression*", ""),
    ("AttributeList", "Attribute*", ""),
    ("ColorList", "Color*", ""),
    ("XPathHistory", "XPathExpression*", ""),
]


def header(root):
    colors = ET.SubElement(root, "colors")
    for c in COLORS:
        ET.SubElement(colors, "color", name=c)
    pf = ET.SubElement(root, "paragraph-formats")
    for f in PGF_FORMATS:
        ET.SubElement(pf, "format", name=f)
    defs = ET.SubElement(root, "element-definitions")
    for tag, rule, pgf in CONTAINERS:
        d = ET.SubElement(defs, "definition", tag=tag, type="1")
        if pgf:
            d.set("paragraph-format", pgf)
        d.set("general-rule", rule)
        d.set("flag1573", "1")
    for tag, pgf in TEXT_ELEMENTS.items():
        ET.SubElement(defs, "definition", tag=tag, type="1", **{"paragraph-format": pgf,
                                                                 "general-rule": "<TEXT>", "flag1573": "1"})


def el(parent, tag, *children):
    e = ET.SubElement(parent, "element", tag=tag)
    for c in children:
        c(e)
    return e


def text(tag, value):
    def make(parent):
        e = ET.SubElement(parent, "element", tag=tag)
        if value:
            t = ET.SubElement(e, "text")
            ET.SubElement(t, "run", t=value)
    return make


def node(tag, *children):
    return lambda parent: el(parent, tag, *children)


def settings(name, comment, eddDefaults="False", spaces="False", ignoreCase="False", allFlows="False",
             extra=()):
    return node("SchemeSettings", text("Name", name), text("SpaceDelimitedVals", spaces),
                text("IncludeEDDDefaults", eddDefaults), text("IgnoreCaseSensitivity", ignoreCase),
                text("ProcessAllFlows", allFlows), text("Comment", comment), *extra)


def attribute(name, *values):
    return node("Attribute", text("Name", name), *[text("Value", v) for v in values])


def rule_name(n, color):
    return ("%u  %s" if n < 10 else "%u %s") % (n, color)


def classic_rule(n, color, style, attrs, matchAll="0", override="0", bkgd="None"):
    return node("Rule", node("RuleSettings", text("Name", rule_name(n, color)), text("Style", str(style)),
                             text("MatchAll", matchAll), text("Override", override), text("BkgdColor", bkgd)),
                *attrs)


def xpath_rule(color, style, expressions, override="0", bkgd="None"):
    return node("Rule", node("RuleSettings", text("Name", color), text("Style", str(style)),
                             text("MatchAll", "0"), text("Override", override), text("BkgdColor", bkgd)),
                node("XPathExpressions", *[text("XPathExpression", x) for x in expressions]))


def category(name, filters, colorings, validations, xpath=False):
    parts = [node("CategorySettings", text("Name", name)), node("FilterSchemes", *filters),
             node("ColoringSchemes", *colorings)]
    if not xpath:
        parts.append(node("ValidationSchemes", *validations))
    return node("SchemeCategory", *parts)


LIBRARY = [attribute("audience", "beginner", "expert"), attribute("product", "A", "B"),
           attribute("status", "draft", "final")]
# The sample validation scheme: the library's values, each attribute allowed to be empty.
VALIDATION_VALUES = [("audience", "beginner", "expert", "<no value>"), ("product", "A", "B", "<no value>"),
                     ("status", "draft", "final", "<no value>")]


def sample_content():
    classic = category(
        "Sample book",
        filters=[node("Scheme", settings("Product A", "Keeps the content for product A and the content for every product.",
                                         extra=[text("UseNegativeLogic", "False")]),
                      attribute("product", "A", "<no value>"))],
        colorings=[
            node("Scheme", settings("By audience", "Beginner content red, expert content blue."),
                 classic_rule(1, "Red", 0, [attribute("audience", "beginner")]),
                 classic_rule(2, "Blue", 0, [attribute("audience", "expert")])),
            # Elements judge their own values (no EDD defaults: the definitions' default status is
            # "draft"), so what is marked draft reads red and underlined, product B content black
            # on cyan.
            node("Scheme", settings("Drafts", "Draft content red and underlined; product B content on cyan."),
                 classic_rule(1, "Red", 3, [attribute("status", "draft")]),
                 classic_rule(2, "Black", 0, [attribute("product", "B")], override="1", bkgd="Cyan")),
        ],
        validations=[node("Scheme", settings("Allowed values", "The audience, product and status values the book may use; "
                                                              "an attribute may be left empty."),
                          *[attribute(*a) for a in VALIDATION_VALUES])])
    xpath = category(
        "Sample book (XPath)",
        filters=[node("Scheme", settings("Beginner content", "Keeps what is written for beginners."),
                      node("XPathExpressions", text("XPathExpression", "//*[not(@audience) or @audience='' or @audience='beginner']")))],
        colorings=[node("Scheme", settings("Draft sections", "Draft sections red, expert paragraphs blue.",
                                           eddDefaults="True"),
                        xpath_rule("Red", 2, ["//Section[@status='draft']"]),
                        # An element takes a rule when every expression of the rule selects it:
                        # paragraphs and list items written for experts, by a value of their own
                        # (rule 2) or inside expert content without a value of their own (rule 3).
                        xpath_rule("Blue", 0, ["//*[@audience='expert']", "//*[self::Para or self::Item]"]),
                        xpath_rule("Blue", 0, ["//*[@audience='expert']//*[@audience='']",
                                               "//*[self::Para or self::Item]"]))],
        validations=[], xpath=True)
    return node("VEXA_MainSettings",
                node("SchemeCategories", classic),
                node("SchemeCategories_XPath", xpath),
                node("AttributeList", *LIBRARY),
                node("ColorList", *[text("Color", c) for c in COLORS]),
                node("XPathHistory", text("XPathExpression", "//Section[@status='draft']"),
                     text("XPathExpression", "//*[@audience='beginner']")))


def template_content():
    return node("VEXA_MainSettings",
                node("SchemeCategories", category("Default", [], [], [])),
                node("SchemeCategories_XPath", category("Default", [], [], [], xpath=True)),
                node("AttributeList"),
                node("ColorList", *[text("Color", c) for c in COLORS]),
                node("XPathHistory"))


def write(name, content):
    root = ET.Element("vexa-document", version="1", **{"next-unique-id": "1"})
    header(root)
    flow = ET.SubElement(root, "flow", name="A", main="1", structured="1")
    content(flow)
    ET.indent(root, space="  ")
    data = b'<?xml version="1.0"?>\n' + ET.tostring(root, encoding="utf-8") + b"\n"
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    write("VEXA_MainSettings_LocalCopy.fm", sample_content())
    write("VEXA_MainSettings_Template.fm", template_content())
