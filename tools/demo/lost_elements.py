# Lists the elements of each source document that its filtered copy no longer holds (matched by
# their unique ids): python3 lost_elements.py SOURCE_FOLDER COPY_FOLDER FILE...
import sys, xml.etree.ElementTree as ET
def elems(path):
    out = {}
    def walk(e, trail):
        for c in e.findall("element"):
            t = c.get("tag"); p = trail + "/" + t
            text = "".join(r.get("t", "") for r in c.iter("run"))
            out[c.get("unique-id")] = (p, text[:50])
            walk(c, p)
    for f in ET.parse(path).getroot().iter("flow"):
        walk(f, "")
    return out
for name in sys.argv[3:]:
    src, cp = elems(f"{sys.argv[1]}/{name}"), elems(f"{sys.argv[2]}/{name}")
    lost = [v for k, v in src.items() if k not in cp]
    print(f"  {name}: {len(src)} elements, the copy keeps {len(cp)}, lost {len(lost)}")
    for p, t in lost:
        print(f"    - {p} \"{t}\"")
