// A profile file's element tree read into an AircraftProfile, with a finding for everything in it
// that is not used as written. Pure: the tree comes from the XML loader; the check command and the
// add-on's loader share this one reading.
//
//   <Profile>
//     <Match Title="Nuvik Skyliner"/>                       one or more
//     <RadioPanel>
//       <Position Name="COM1" Half="Upper">                 Half: Upper, Lower, or absent for both
//         <OuterKnob Increment="..." Decrement="..." Acceleration="150ms:1,60ms:5"/>
//         <InnerKnob .../>  <ActStby Press="..."/>
//         <ActiveDisplay Value="..." Format="###.##"/>  <StandbyDisplay .../>
//     <MultiPanel>
//       <Mode Name="HDG"> <Knob .../> <UpperDisplay .../> <LowerDisplay .../> </Mode>
//       <Button Name="AP" Press="..." Lamp="..."/>
//       <Flaps Up="..." Down="..."/>  <TrimWheel Up="..." Down="..."/>  <AutoThrottle On="..." Off="..."/>
//     <SwitchPanel>
//       <Switch Name="MasterBattery" On="..." Off="..."/>
//       <Magneto Off="..." Right="..." Left="..." Both="..." Start="..."/>
//       <GearLever Up="..." Down="..."/>  <GearLamp Name="Left" Green="..." Red="..."/>
//     <BacklitPanel>
//       <Lamp Name="GearDown" Condition="..."/>
//
// Element, attribute and name words ignore ASCII letter case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profiles/aircraft_profile.h"
#include "support/xml_node.h"

struct ProfileFinding {
    enum class Kind {
        Xml,           // the file is not well-formed: nothing of it is read
        Unknown,       // an element, attribute or name the profile format does not have; skipped
        Script,        // a script or expression the dialect does not read as written
        Unit,          // a variable written with a unit the simulator does not know
        Format,        // a display format that cannot be shown; the display keeps its built-in contents
        Acceleration,  // acceleration text that cannot be read; the knob keeps the built-in filter
        Match,         // a Match that matches nothing, or a profile without one
        BoundTwice,    // a control bound again; the later binding is used
    };
    int line = 0;       // counted from 1; 0 when the tree gave none
    std::wstring what;  // without the file's name; quotes the file's text as written, control characters too
    Kind kind = Kind::Unknown;
    bool operator==(const ProfileFinding&) const = default;
};

struct ProfileReading {
    AircraftProfile profile;
    std::vector<ProfileFinding> findings;  // by line, then in the order found
};

// root: the document's root element, or null for a document without one.
ProfileReading ReadAircraftProfile(const CXmlNode* root);

// A document that is not well-formed XML, as one finding: where the reader stopped (0 when it did
// not say) and its own words, made one line.
ProfileFinding ProfileXmlFinding(int line, std::wstring_view reason);
