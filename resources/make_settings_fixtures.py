#!/usr/bin/env python3
"""Writes the test documents of the older settings layouts, in the emulated host's document format,
into tests/fixtures/settings/:

- pre300_main_settings.fm: a main settings document of the layout before 3.00 (root
  KDR_MainSettings, the data in element attributes, no Color definition), with the cases the
  upgrade must carry: an empty scheme name and comment, an Attribute with an empty Name, values
  with blanks around them, XPath expressions and an expression history.
- v300_main_settings.fm: the 3.00 layout (data in child elements, no background colours).
- legacy_1x_main_settings.fm: a main settings file of the plug-in's 1.x line (the layout before
  3.00), whose classic scheme tree the migration command copies in.
- predecessor_master_settings.fm: a master settings document of the predecessor product, which
  the other migration command converts into a new category.

Every file is written for this repository and carries the code's licence (a comment at its top
says so). Run from anywhere: python3 resources/make_settings_fixtures.py
"""
import os
import xml.etree.ElementTree as ET

import make_main_settings as current

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "fixtures", "settings")

NOTE = ("Test fixture written for this repository (same licence as the code), made by "
        "resources/make_settings_fixtures.py: %s")

COLORS = ["Black", "White", "Red", "Green", "Blue", "Yellow", "Magenta"]
PGF_FORMATS = ["Body", "BodyIndent", "BodyIndentIndent"]

# ---------------------------------------------------------------- the layout before 3.00

# element: (general rule, attributes holding data)
OLD_DEFINITIONS = [
    ("KDR_MainSettings", "SchemeCategories, SchemeCategories_XPath, AttributeList, ColorList", []),
    ("SchemeCategories", "SchemeCategory*", []),
    ("SchemeCategories_XPath", "SchemeCategory*", ["XPathHistory"]),
    ("SchemeCategory", "FilterSchemes, ColoringSchemes, ValidationSchemes", ["Name"]),
    ("FilterSchemes", "Scheme*", []),
    ("ColoringSchemes", "Scheme*", []),
    ("ValidationSchemes", "Scheme*", []),
    ("Scheme", "(Rule | Attribute)*", ["Name", "SpaceDelimitedVals", "IncludeEDDDefaults", "IgnoreCaseSensitivity",
                                       "ProcessAllFlows", "Comment", "XPathExpressions"]),
    ("Rule", "Attribute*", ["Name", "Style", "MatchAll", "Override", "XPathExpressions"]),
    ("Attribute", "<EMPTY>", ["Name", "Values", "Not"]),
    ("AttributeList", "Attribute*", []),
    ("ColorList", "<EMPTY>", ["Names"]),
]


def document(colors=COLORS):
    root = ET.Element("vexa-document", version="1", **{"next-unique-id": "1"})
    cs = ET.SubElement(root, "colors")
    for c in colors:
        ET.SubElement(cs, "color", name=c)
    pf = ET.SubElement(root, "paragraph-formats")
    for f in PGF_FORMATS:
        ET.SubElement(pf, "format", name=f)
    return root


def old_definitions(root, definitions):
    defs = ET.SubElement(root, "element-definitions")
    for tag, rule, attrs in definitions:
        d = ET.SubElement(defs, "definition", tag=tag, type="1", **{"general-rule": rule})
        for a in attrs:
            ET.SubElement(d, "attribute", name=a, type="0")


def element(tag, attrs=(), children=()):
    """An element with attribute values: attrs is a list of (name, value or list of values)."""
    def make(parent):
        e = ET.SubElement(parent, "element", tag=tag)
        for name, values in attrs:
            values = [values] if isinstance(values, str) else values
            if not values:
                continue
            a = ET.SubElement(e, "attr", name=name)
            for v in values:
                ET.SubElement(a, "value", v=v)
        for c in children:
            c(e)
        return e
    return make


def old_attribute(name, values, negate=""):
    return element("Attribute", [("Name", name), ("Values", values), ("Not", negate)])


def old_scheme(name, children=(), comment="", spaces="False", edd="False", case="False", flows="False", xpath=()):
    return element("Scheme", [("Name", name), ("SpaceDelimitedVals", spaces), ("IncludeEDDDefaults", edd),
                              ("IgnoreCaseSensitivity", case), ("ProcessAllFlows", flows), ("Comment", comment),
                              ("XPathExpressions", list(xpath))], children)


def old_rule(name, style, attributes=(), matchAll="False", override="False", xpath=()):
    return element("Rule", [("Name", name), ("Style", style), ("MatchAll", matchAll), ("Override", override),
                            ("XPathExpressions", list(xpath))], attributes)


def old_category(name, filters, colorings, validations):
    return element("SchemeCategory", [("Name", name)],
                   [element("FilterSchemes", children=filters), element("ColoringSchemes", children=colorings),
                    element("ValidationSchemes", children=validations)])


def write(name, root, content, note):
    flow = ET.SubElement(root, "flow", name="A", main="1", structured="1")
    content(flow)
    ET.indent(root, space="  ")
    body = ET.tostring(root, encoding="utf-8")
    data = (b'<?xml version="1.0"?>\n<!-- ' + (NOTE % note).encode("utf-8") + b' -->\n' + body + b"\n")
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def pre300():
    root = document()
    old_definitions(root, OLD_DEFINITIONS)
    classic = old_category(
        "Manuals",
        filters=[old_scheme("Product A", [old_attribute("product", ["A", " <no value> "], "0")],
                            comment="Keeps the content for product A.")],
        colorings=[old_scheme("By audience", [
            old_rule("1  Red", "0", [old_attribute("audience", ["beginner"])]),
            old_rule("2  Blue", "3", [old_attribute("audience", ["expert"]), old_attribute("product", ["B"])],
                     matchAll="True", override="")])],
        validations=[old_scheme("", [old_attribute("", ["orphan"], "1"),
                                     old_attribute("status", ["draft", "final"])], comment="", edd="True")])
    xpath = old_category(
        "Manuals (XPath)",
        filters=[old_scheme("Beginners", xpath=["//*[@audience='beginner']"], flows="True")],
        colorings=[old_scheme("Drafts", [old_rule("Red", "2", xpath=["//Section[@status='draft']", "//Note"])],
                              comment="Draft sections red.")],
        validations=[])
    content = element("KDR_MainSettings", children=[
        element("SchemeCategories", children=[classic]),
        element("SchemeCategories_XPath", [("XPathHistory", ["//Section[@status='draft']", "//Note"])], [xpath]),
        element("AttributeList", children=[old_attribute("audience", ["beginner", "expert"]),
                                           old_attribute("product", ["A", "B"]),
                                           old_attribute("status", ["draft", "final"])]),
        element("ColorList", [("Names", COLORS)]),
    ])
    write("pre300_main_settings.fm", root, content,
          "a main settings document of the layout before 3.00, the data in element attributes.")


def legacy_1x():
    root = document()
    old_definitions(root, OLD_DEFINITIONS)
    classic = old_category(
        "Legacy manuals",
        filters=[old_scheme("Internal", [old_attribute("audience", ["internal"])])],
        colorings=[old_scheme("Status", [old_rule("1  Green", "3", [old_attribute("status", ["final"])]),
                                         old_rule("2  Magenta", "0", [old_attribute("status", ["draft"])])],
                              comment="Kept from the 1.x line.")],
        validations=[])
    content = element("KDR_MainSettings", children=[
        element("SchemeCategories", children=[classic]),
        element("SchemeCategories_XPath", children=[old_category("Unused", [], [], [])]),
        element("AttributeList", children=[old_attribute("status", ["draft", "final"])]),
        element("ColorList", [("Names", COLORS)]),
    ])
    write("legacy_1x_main_settings.fm", root, content,
          "a main settings file of the plug-in's 1.x line (the layout before 3.00).")


# ---------------------------------------------------------------- the 3.00 layout


def v300():
    root = document()
    defs = ET.SubElement(root, "element-definitions")
    for tag, rule, _ in current.CONTAINERS:
        if tag == "RuleSettings":
            rule = "(Name | Style | MatchAll | Override)*"
        ET.SubElement(defs, "definition", tag=tag, type="1", **{"general-rule": rule, "flag1573": "1"})
    for tag, pgf in current.TEXT_ELEMENTS.items():
        if tag != "BkgdColor":
            ET.SubElement(defs, "definition", tag=tag, type="1",
                          **{"paragraph-format": pgf, "general-rule": "<TEXT>", "flag1573": "1"})

    def rule(n, color, style, attrs):
        return current.node("Rule", current.node("RuleSettings", current.text("Name", current.rule_name(n, color)),
                                                 current.text("Style", str(style)), current.text("MatchAll", "0"),
                                                 current.text("Override", "0")), *attrs)

    node, text, attribute = current.node, current.text, current.attribute
    classic = current.category(
        "Manuals", filters=[],
        colorings=[node("Scheme", current.settings("By status", "Drafts red, final text green."),
                        rule(1, "Red", 0, [attribute("status", "draft")]),
                        rule(2, "Green", 3, [attribute("status", "final")]))],
        validations=[])
    xpath = current.category(
        "Manuals (XPath)", filters=[],
        colorings=[node("Scheme", current.settings("Notes", "Notes blue."),
                        node("Rule", node("RuleSettings", text("Name", "Blue"), text("Style", "0"),
                                          text("MatchAll", "0"), text("Override", "0")),
                             node("XPathExpressions", text("XPathExpression", "//Note"))))],
        validations=[], xpath=True)
    content = node("VEXA_MainSettings", node("SchemeCategories", classic), node("SchemeCategories_XPath", xpath),
                   node("AttributeList", attribute("status", "draft", "final")),
                   node("ColorList", *[text("Color", c) for c in COLORS]),
                   node("XPathHistory", text("XPathExpression", "//Note")))
    write("v300_main_settings.fm", root, content, "a main settings document of the 3.00 layout (no backgrounds).")


# ---------------------------------------------------------------- the predecessor's master settings


def predecessor():
    root = document()
    defs = [("MasterSettings", "<ANY>", []), ("FilterSchemes", "FilterScheme*", []),
            ("ColorizerSchemes", "ColorizerScheme*", []), ("ValidationSchemes", "ValidationScheme*", []),
            ("FilterScheme", "SchemeAttribute*", ["SchemeName"]),
            ("ValidationScheme", "SchemeAttribute*", ["SchemeName"]),
            ("ColorizerScheme", "ColorizerRule*", ["SchemeName"]),
            ("ColorizerRule", "SchemeAttribute*", ["RuleColor", "RuleStyle", "MatchAll", "IsOverride"]),
            ("SchemeAttribute", "<EMPTY>", ["AttributeName", "AttributeValues"]),
            ("SchemeNote", "<EMPTY>", []),
            ("MasterAttributeList", "MasterAttribute*", []),
            ("MasterAttribute", "<EMPTY>", ["Name", "ValidValues"])]
    old_definitions(root, defs)

    def attr(name, values):
        return element("SchemeAttribute", [("AttributeName", name), ("AttributeValues", values)])

    def rule(color, style, attrs, matchAll="False", override="False"):
        return element("ColorizerRule", [("RuleColor", color), ("RuleStyle", style), ("MatchAll", matchAll),
                                         ("IsOverride", override)], attrs)

    content = element("MasterSettings", children=[
        element("FilterSchemes", children=[
            element("FilterScheme", [("SchemeName", "Print")], [attr("output", ["print", "all"])]),
            element("SchemeNote"),
            element("FilterScheme", [("SchemeName", "Web")], [attr("output", ["web"])])]),
        element("ColorizerSchemes", children=[
            element("ColorizerScheme", [("SchemeName", "Review")], [
                rule("Red", "3", [attr("status", ["draft"])]),
                rule("--UNCOLOR--", "0", [attr("status", ["final"]), attr("output", ["web"])], matchAll="True"),
                rule("Blue", "2", [attr("audience", ["expert"])], override="True")])]),
        element("ValidationSchemes", children=[
            element("ValidationScheme", [("SchemeName", "Allowed")], [attr("status", ["draft", "final"])])]),
        element("MasterAttributeList", children=[
            element("MasterAttribute", [("Name", "status"), ("ValidValues", ["draft", "review", "final"])]),
            element("MasterAttribute", [("Name", "output"), ("ValidValues", ["print", "web"])])]),
    ])
    write("predecessor_master_settings.fm", root, content,
          "a master settings document of the predecessor product, data in element attributes.")


if __name__ == "__main__":
    pre300()
    legacy_1x()
    v300()
    predecessor()
