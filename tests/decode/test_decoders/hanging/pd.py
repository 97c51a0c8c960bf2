import sigrokdecode as srd


class Decoder(srd.Decoder):
    api_version = 3
    id = 'hanging'
    name = 'Hanging'
    longname = 'Hangs on its first edge'
    desc = 'A decoder that never returns after the first edge of its line (for the tests).'
    license = 'gplv3+'
    inputs = ['logic']
    outputs = []
    channels = ({'id': 'line', 'name': 'Line', 'desc': 'The line watched'},)
    annotations = (('edge', 'Edge'),)

    def reset(self):
        pass

    def start(self):
        self.out_ann = self.register(srd.OUTPUT_ANN)

    def decode(self):
        self.wait({0: 'e'})
        self.put(self.samplenum, self.samplenum + 1, self.out_ann, [0, ['Edge']])
        while True:
            pass
