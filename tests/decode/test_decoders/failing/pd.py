import sigrokdecode as srd


class Decoder(srd.Decoder):
    api_version = 3
    id = 'failing'
    name = 'Failing'
    longname = 'Fails on its first edge'
    desc = 'A decoder that raises, or hangs, on the first edge of its line (for the tests).'
    license = 'gplv3+'
    inputs = ['logic']
    outputs = []
    channels = ({'id': 'line', 'name': 'Line', 'desc': 'The line watched'},)
    options = ({'id': 'mode', 'desc': 'What it does', 'default': 'raise',
                'values': ('raise', 'hang')},)
    annotations = (('edge', 'Edge'),)

    def reset(self):
        pass

    def start(self):
        self.out_ann = self.register(srd.OUTPUT_ANN)

    def decode(self):
        self.wait({0: 'e'})
        self.put(self.samplenum, self.samplenum + 1, self.out_ann, [0, ['Edge']])
        if self.options['mode'] == 'hang':
            while True:
                pass
        raise ValueError('the line moved at period %d' % self.samplenum)
