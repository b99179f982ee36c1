#!/usr/bin/env python3
"""Writes the seeds of the element-tree fuzz targets (fuzz/fuzz_tree.h) from small XML files:
each element, attribute and text as the operations that build it, every name and value as a raw
text, so the seeds stay the same when a target's tables change. A seed may start with the bytes
its target reads before the tree (the backlit panel's serial and record picks).

    python3 fuzz/tree_seeds.py
"""
import os
import xml.etree.ElementTree as ET

SEEDS = {
    "plugin_pages": {
        "two_gauges_and_talvo": """<PluginPages>
  <Gauge File="gauge.xml" Timeout="100" Dialect="Fsx">
    <Button Id="1" Name="NAV" Event="AP_NAV1_HOLD" Bold="700" RGB="0x0000FF"/>
    <Button Id="1" Name="AP" Event="AP_MASTER"/>
    <Button Id="6" Name="HDG"/>
  </Gauge>
  <Talvo><ComNav Radio1="Yes"/><Adf/><Dme/><Xpndr/><Autopilot/><VorHdg/></Talvo>
  <Gauge CabFile="g.cab" File="a\\..\\..\\x.xml" RootFolder="Absolute" Timeout="0x"/>
</PluginPages>""",
        "package_paths": """<PluginPages>
  <Gauge CabFile="g.cab" File="Gauges/gauge.xml" RootFolder="Fsx" Dialect="Default"/>
  <Gauge CabFile="g.cab" File="...\\x" Timeout="0xFFFFFFFF" Dialect="nope"/>
  <Gauge CabFile="g.cab" File="a\\ ..\\.." Timeout="-5"/>
  <Gauge CabFile="g.cab" File="x:stream"/>
</PluginPages>""",
    },
    "tesra_programming": {
        "two_panels": (b"\x00\x01", """<Tesra>
  <TesraProgramming Id="BK-0001">
    <Lense><Id>EngineFire</Id><Colour>Red</Colour><Assignment>3</Assignment></Lense>
    <Lense><Id>GearDown</Id><Colour>Green</Colour><Assignment> +23</Assignment></Lense>
    <Lense><Id>MasterCaution</Id><Colour>Amber</Colour><Assignment>0</Assignment></Lense>
    <Lense><Id>FuelLow</Id><Colour>red</Colour><Assignment>-1</Assignment></Lense>
  </TesraProgramming>
  <TesraProgramming Id="BK-0002">
    <Lense><Id>Nav1</Id><Colour>Amber</Colour><Assignment>99999999999</Assignment></Lense>
  </TesraProgramming>
</Tesra>"""),
        "nested_tesra": (b"\x00\x00", """<Profiles><Tesra><TesraProgramming Id="BK-0001">
  <Lense><Id>PitotHeat</Id><Colour>Green</Colour><Assignment>5</Assignment><Assignment>7</Assignment></Lense>
</TesraProgramming></Tesra><Tesra><TesraProgramming Id="BK-0001">
  <Lense><Id>PitotHeat</Id><Colour>Red</Colour><Assignment>8</Assignment></Lense>
</TesraProgramming></Tesra></Profiles>"""),
    },
    "gauge_assignments": {
        "three_panels": """<OptalList>
  <Optal Serial="GP-1234" Name="Airspeed"/>
  <Optal Serial="GP-5678" Name="Altimeter"/>
  <Optal Serial="GP-1234" Name="Heading"/>
  <Optal Serial="GP-9" />
  <Optal Serial="it's &quot;odd&quot;" Name="Clock"/>
</OptalList>""",
    },
    "profile_reader": {
        "multi_and_radio": """<Profile>
  <Match Title="Skyliner"/>
  <MultiPanel>
    <Mode Name="HDG">
      <Knob Increment="(>K:Nuvik.AP_HDG_INC)" Acceleration="150ms:1,60ms:5"/>
      <UpperDisplay Value="(L:Nuvik_AP_HDG, degrees)" Format="000"/>
    </Mode>
    <Button Name="AP" Press="(>K:Nuvik.AP_PUSH)" Lamp="(L:Nuvik_AP, bool)"/>
  </MultiPanel>
  <RadioPanel>
    <Position Name="COM1" Half="Upper">
      <ActiveDisplay Value="(L:Nuvik_COM1, MHz)" Format="###.##"/>
    </Position>
  </RadioPanel>
</Profile>""",
        "switch_and_backlit_with_mistakes": """<Profile>
  <Match Title=""/>
  <SwitchPanel>
    <Switch Name="BeaconLights" On="1 (>L:Nuvik_Beacon)" Off="if{"/>
    <Magneto Both="3 (>K:MAGNETO1_SET)" Middle="1"/>
    <GearLamp Name="Left" Green="(L:g, fleet)"/>
    <GearLever Up="1"/><GearLever Up="2"/>
  </SwitchPanel>
  <BacklitPanel><Lamp Name="GearDown" Condition="(L:Nuvik_Gear) 1 =="/><Lamp Name="X"/></BacklitPanel>
  <Radios/>
</Profile>""",
    },
}


def raw(text):
    data = text.encode("latin-1")
    assert len(data) < 48, text
    return bytes([0xFF, len(data)]) + data


def element(node):
    out = b""
    for name, value in node.attrib.items():
        out += bytes([4]) + raw(name) + raw(value)
    out += bytes([0]) + raw(node.tag)
    if node.text and node.text.strip():
        out += bytes([5]) + raw(node.text)
    for child in node:
        out += element(child)
    out += bytes([3])
    return out


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    for target, seeds in SEEDS.items():
        os.makedirs(os.path.join(root, target), exist_ok=True)
        for name, seed in seeds.items():
            prefix, xml = seed if isinstance(seed, tuple) else (b"", seed)
            with open(os.path.join(root, target, name), "wb") as f:
                f.write(prefix + element(ET.fromstring(xml)))


if __name__ == "__main__":
    main()
