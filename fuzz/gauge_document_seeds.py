#!/usr/bin/env python3
"""Writes the seeds of fuzz_gauge_document into fuzz/corpus/gauge_document.

The name and value tables are read from gauge_document_fuzz.cpp, so a seed picks the same
entries the target decodes. Run: python3 fuzz/gauge_document_seeds.py
"""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = open(os.path.join(HERE, 'gauge_document_fuzz.cpp'), encoding='utf-8').read()


def literals(start):
    body = SOURCE[SOURCE.index(start):]
    body = body[:body.index('};')]
    return [bytes(m, 'ascii').decode('unicode_escape') for m in re.findall(r'L"((?:[^"\\]|\\.)*)"', body)]


NAMES = literals('kNames[] = {')
VALUES = literals('values = {')


def element(name, *children, text=None, **attributes):
    out = b''
    for key, value in attributes.items():
        out += bytes([4, NAMES.index(key), VALUES.index(value)])
    out += bytes([0, NAMES.index(name)])
    if text is not None:
        out += bytes([5, VALUES.index(text)])
    return out + b''.join(children) + bytes([3])


def seed(image_seed, tree, without_folder=False, fsx=False):
    return bytes([image_seed, (1 if without_folder else 0) | (2 if fsx else 0)]) + tree


def repeated(value, power):
    """A value token: the value repeated 2^power times."""
    return bytes([0xFE, power, VALUES.index(value)])


def older_gauge():
    needle = element('Element',
                     element('Position', X='100', Y='100'),
                     element('Image', element('Axis', X='10', Y='1'),
                             element('Nonlinearity', element('Item', Value='0', X='153', Y='100'),
                                     element('Item', Value='10', X='100', Y='153'),
                                     element('Item', Value='1', Degrees='-1')),
                             Name='needle.bmp', Alpha='Yes'),
                     element('Rotate', element('Value', text='(A:AIRSPEED INDICATED,knots)', Minimum='0',
                                               Maximum='153'),
                             element('Failures', element('Failure', Action='1'))),
                     element('Visible', text='(L:Var,number) 0.2 +'))
    scale = element('Element',
                    element('Position', X='10', Y='-1'),
                    element('MaskImage', element('Axis', X='1', Y='1'), Name='mask.bmp'),
                    element('Image', Name='wide.bmp'),
                    element('Shift', element('Value', text='(L:Var,number) 1 + (>L:Var,number)', Minimum='-1'),
                            element('Scale', X='1', Y='0')))
    mouse = element('Mouse',
                    element('Area', element('Area', element('Cursor', Type='UpArrow'), element('Click', Event='KOHLSMAN_INC')),
                            element('Area', element('Cursor', Type='DownArrow'),
                                    element('Click', text='(L:Var,number) 1 + (>L:Var,number)'))),
                    element('Area', element('Area', element('Cursor'), element('Click', Event='AP_MASTER'))))
    return element('Gauge', element('Image', Name='bg.bmp', ImageSizes='160,160,320,320'), needle, scale, mouse,
                   element('Comment'), Name='n.bmp')


def newer_gauge():
    needle = element('Element',
                     element('FloatPosition', text='100,100'),
                     element('MaskImage', element('Axis', text='3.5, 4'), Name='mask.bmp'),
                     element('Image', element('Axis', text='1,2'), Name='needle.bmp'),
                     element('Rotation', element('Expression', element('Minimum', text='0'),
                                                 element('Maximum', text='1e39'),
                                                 element('Script', text='(A:X,degrees) dgrd'))),
                     element('Shift', element('Scale', text='1,2'),
                             element('Expression', element('Script', text='1 if{ 2 } els{ 3 }'))),
                     element('Visibility', text='1'))
    mouse = element('MouseArea',
                    element('MouseArea',
                            element('MouseArea', element('CursorType', text='UpArrow'),
                                    element('MouseClick', element('KeyEvent', text='AP_MASTER'))),
                            element('MouseArea', element('CursorType', text='DownArrow'),
                                    element('MouseClick', element('Script', text='(L:Var,number) 0.2 +')))))
    gauge = element('SimGauge.Gauge', element('FloatPosition', text='0'), element('Image', Name='bg.bmp'), needle,
                    mouse)
    return element('SimBase.Document', gauge)


def extremes():
    far = element('Element',
                  element('Position', X='-1e39', Y='1e39'),
                  element('MaskImage', element('Axis', X='2147483647', Y='-2147483648'), Name='mask.bmp'),
                  element('Image', element('Axis', X='1e39', Y='nan'), Name='tall.bmp'),
                  element('Shift', element('Value', text='1e38 1e38 *'), element('Scale', X='inf', Y='-inf')))
    return element('Gauge', element('Image', Name='bg.bmp', ImageSizes='-2147483648,-1,2147483647,-2147483648'),
                   far)


def hostile_text_boxes():
    """Forty text boxes of 4096 x 4096: only what the canvas shows of each may be drawn and kept."""
    box = element('Element', element('GaugeText', element('GaugeString', text='%((A:AIRSPEED INDICATED,knots))%!d! KT'),
                                      element('Size', text='4096,4096')))
    return element('SimBase.Document', element('SimGauge.Gauge', element('Size', text='100,100'), *[box] * 40))


def hostile_nested_visibility():
    """A script of a million characters over 500 nested elements: shared, and run once a frame."""
    script = bytes([5]) + repeated('1 ', 19)
    visibility = bytes([0, NAMES.index('Visibility')]) + script + bytes([3])
    parent = bytes([0, NAMES.index('Element')]) + visibility + element('Element') * 500 + bytes([3])
    return element('SimBase.Document', element('SimGauge.Gauge', element('Size', text='100,100'), parent))


SEEDS = {
    'fsx_text_boxes': seed(1, hostile_text_boxes(), fsx=True),
    'fsx_nested_visibility': seed(1, hostile_nested_visibility(), fsx=True),
    'older_needle_scale_mouse': seed(1, older_gauge()),
    'older_second_image_seed': seed(7, older_gauge(), without_folder=True),
    'newer_rotation_shift_mouse': seed(1, newer_gauge()),
    'older_extreme_numbers': seed(3, extremes()),
}

if __name__ == '__main__':
    folder = os.path.join(HERE, 'corpus', 'gauge_document')
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), 'wb') as out:
            out.write(data)
